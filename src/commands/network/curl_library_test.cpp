/*
 * Exercises the run-time loading of libcurl against the real system library, then against two
 * names that must be refused. The URL functions serve as the proof that the pointers work, since
 * they need no network.
 */
#include "commands/network/curl_library.hpp"

#include <gtest/gtest.h>

namespace corralix::network {
namespace {

TEST(CurlLibrary, LoadsOnFirstUseAndWorks) {
  std::string error;
  const CurlLibrary* lib = curl_library(&error);
  ASSERT_NE(lib, nullptr) << error;
  EXPECT_EQ(curl_library(), lib);  // loaded once

  CURLU* url = lib->url();
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(lib->url_set(url, CURLUPART_URL, "HTTPS://Example.com:443/a/../b", 0), CURLUE_OK);
  char* normal = nullptr;
  ASSERT_EQ(lib->url_get(url, CURLUPART_URL, &normal, 0), CURLUE_OK);
  EXPECT_STREQ(normal, "https://Example.com:443/b");  // the scheme lowered, the path resolved
  // The string was allocated by libcurl, so it goes back through libcurl's own free.
  lib->free(normal);
  lib->url_cleanup(url);
}

TEST(CurlLibrary, AMissingLibraryIsRefusedWithTheLoadersReason) {
  std::string error;
  EXPECT_EQ(load_curl_library("libcurl-missing.so.0", error), nullptr);
  EXPECT_NE(error.find("libcurl-missing.so.0"), std::string::npos) << error;
}

// libm opens without trouble but has no curl symbols, so the failure comes from the lookup step
// and names the first function asked for.
TEST(CurlLibrary, ALibraryWithoutTheFunctionsIsRefused) {
  std::string error;
  EXPECT_EQ(load_curl_library("libm.so.6", error), nullptr);
  EXPECT_EQ(error, "libcurl has no curl_global_init");
}

}  // namespace
}  // namespace corralix::network
