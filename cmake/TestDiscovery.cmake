# GoogleTest cases are listed when ctest starts rather than while building, with a long bound:
# a sanitizer build on a busy machine can take far more than GoogleTest's default 5 s to list its
# cases, and a listing that times out during the build fails the whole build.
function(corralix_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 ${ARGN})
endfunction()
