/*
 * Checks the minisign code from both sides: signatures made with generated keys must verify with
 * an empty result, and damaged input must be refused. Refused signatures are compared with the
 * exact reason text, so each case also shows which check stopped it. Changing the wording of a
 * message in the verifier therefore breaks these tests.
 */
#include "app_updates/minisign.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include "app_updates/testing/signing_keys.hpp"

namespace corralix::app_updates {
namespace {

using testing::base64;
using testing::SigningKeys;

// The span points into the string and copies nothing, so the string must outlive its use.
std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A key that fails to parse is recorded as a test failure, and a default key is returned so that
// the test goes on without reading an empty optional.
MinisignPublicKey key_of(const SigningKeys& keys) {
  std::string error;
  auto key = parse_minisign_public_key(keys.public_key(), error);
  EXPECT_TRUE(key.has_value()) << error;
  return key.value_or(MinisignPublicKey{});
}

TEST(Minisign, AcceptsSignaturesOfTheMinisignTool) {
  SigningKeys keys;
  auto key = key_of(keys);
  const std::string data = "paquete de instalacion\n";
  EXPECT_EQ(verify_minisign(key, keys.sign(data), bytes(data)), "");
  EXPECT_EQ(verify_minisign(key, keys.sign(data, /*legacy=*/true), bytes(data)), "");
}

TEST(Minisign, RefusesWhatDoesNotVerify) {
  SigningKeys keys;
  SigningKeys other;
  auto key = key_of(keys);
  const std::string data = "paquete";
  const std::string good = keys.sign(data);

  // A signature file whose trusted comment was rewritten, keeping its global signature.
  std::string file;
  {
    // Decoded data is shorter than its base64 text, so the text's size is enough room; `n` is the
    // real length.
    std::vector<unsigned char> raw(good.size());
    size_t n = 0;
    sodium_base642bin(raw.data(), raw.size(), good.data(), good.size(), nullptr, &n, nullptr,
                      sodium_base64_VARIANT_ORIGINAL);
    file.assign(reinterpret_cast<char*>(raw.data()), n);
  }
  // The leading newline keeps the search from matching inside "untrusted comment: " on the first
  // line. 18 is that newline plus the 17 characters of the prefix.
  auto at = file.find("\ntrusted comment: ") + 18;
  // Both signatures stay untouched, so the package check still passes and only the check over the
  // comment can fail.
  std::string altered = file.substr(0, at) + "X" + file.substr(at);

  struct Case {
    std::string signature;
    std::string data;
    std::string reason;
  };
  for (const auto& c : {
           Case{good, "paquetE", "The package signature does not match the package"},
           Case{keys.sign(data, true), "paquetE",
                "The package signature does not match the package"},
           Case{other.sign(data), data, "The package was signed with another key"},
           Case{base64(altered), data, "The trusted comment of the package signature was altered"},
           Case{"%%%", data, "The package signature is not valid base64"},
           Case{base64("untrusted comment: x\n"), data,
                "The package signature is not a minisign signature"},
       }) {
    EXPECT_EQ(verify_minisign(key, c.signature, bytes(c.data)), c.reason);
  }
}

TEST(Minisign, RefusesPublicKeysThatAreNotMinisignKeys) {
  // Each text gets one stage further: bad outer base64, then too few lines, then a key line whose
  // eight characters cannot hold 42 bytes.
  for (const std::string& text : {std::string("no base64!"), base64("just one line"),
                                  base64("untrusted comment: k\nRWQAAAA=\n")}) {
    std::string error;
    EXPECT_FALSE(parse_minisign_public_key(text, error).has_value()) << text;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace corralix::app_updates
