#pragma once
// Keys and certificates made at test time: a service-account RSA key, and a self-signed
// certificate for 127.0.0.1 so the fakes speak https like the real services.

#include <filesystem>
#include <string>

namespace corralix::google_sheets::testing {

struct RsaKeyPair {
  std::string private_pem;  // PKCS #8, as the service issues keys
  std::string public_pem;
};

/// A fresh 2048-bit RSA key pair.
RsaKeyPair generate_rsa_key();

/// The private key re-written as an encrypted PKCS #8 PEM under the passphrase.
std::string encrypted_private_pem(const std::string& private_pem, const std::string& passphrase);

/// The key pair this test process shares (made once).
const RsaKeyPair& shared_test_key();

/// Writes a self-signed certificate for IP 127.0.0.1 and its key into the folder; returns the
/// paths (certificate, key). The certificate doubles as the client's trusted root.
struct TlsFiles {
  std::filesystem::path certificate;
  std::filesystem::path private_key;
};
TlsFiles write_loopback_tls_files(const std::filesystem::path& folder);

/// A service-account key file's JSON text.
std::string service_account_json(const std::string& private_pem, const std::string& client_email,
                                 const std::string& token_uri);

/// A fresh empty temporary folder, removed by the destructor.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void write_text_file(const std::filesystem::path& path, const std::string& text);

}  // namespace corralix::google_sheets::testing
