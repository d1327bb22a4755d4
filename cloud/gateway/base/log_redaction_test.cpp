#include "base/log_redaction.hpp"

#include <gtest/gtest.h>

namespace corralix::cloud {
namespace {

TEST(LogRedaction, HidesErrorsOfTheRequestsThatCarryAPin) {
  const struct {
    const char* path;
    bool secret;
  } cases[] = {
      {"/rest/v1/rpc/create_profile", true},
      {"/rest/v1/rpc/validate_profile_pin", true},
      {"/rest/v1/rpc/set_profile_pin", true},
      {"/rest/v1/rpc/set_profile_pin/", true},
      {"/rest/v1/rpc/validate%5Fprofile%5Fpin", true},
      {"/rest/v1//rpc/create_profile", true},
      {"/rest/v1/%72pc/set_profile_pin", true},
      {"/rest/v1/rpc/update_profile", false},
      {"/rest/v1/rpc/list_profiles_for_account", false},
      {"/rest/v1/local_profiles", false},
      {"/rest/v1/rpc/create_profile_extra", false},
      {"/functions/v1/invite-member", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(carries_secret(c.path), c.secret) << c.path;
    const std::string text = "value \"864209\" is wrong";
    EXPECT_EQ(loggable_error(c.path, text), c.secret ? "[redacted]" : text) << c.path;
  }
}

}  // namespace
}  // namespace corralix::cloud
