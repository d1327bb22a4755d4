#pragma once
// A minisign key pair made by Debian's `minisign` tool, so signatures come from a real peer.

#include <filesystem>
#include <string>

namespace corralix::app_updates::testing {

class SigningKeys {
 public:
  SigningKeys();  // a fresh, password-less key pair in a temporary folder
  ~SigningKeys();

  /// Base64 of the two-line public-key file, the form of the update public-key setting.
  std::string public_key() const;
  /// Base64 of the four-line signature file of `data` (prehashed unless `legacy`).
  std::string sign(const std::string& data, bool legacy = false) const;

 private:
  std::filesystem::path folder_;
};

std::string base64(const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

}  // namespace corralix::app_updates::testing
