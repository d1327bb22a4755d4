# Every target of the project is built with these; a warning is an error.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
# Optimised, GCC 12 reports overlaps that cannot happen (-Wrestrict) in std::string concatenation
# (GCC bug 105651); there it stays a warning so an optimised build does not stop on it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-error=restrict>)
endif()
