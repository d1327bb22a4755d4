/*
 * Makes the keys, certificate, key-file JSON and temporary folder that the fakes and their tests
 * run on. One RSA key, created on first use, serves as both the service-account key and the key of
 * the self-signed TLS certificate. Keys pass between functions as PEM text and are parsed again
 * where OpenSSL needs an object.
 */
#include "google_sheets/testing/test_credentials.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace corralix::google_sheets::testing {

namespace {

// Copies the bytes out, since the data pointer belongs to the BIO and ends with it.
std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(length));
}

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Returns a null pointer when the text cannot be parsed. The PEM should be unencrypted: without a
// callback OpenSSL asks for a passphrase on the terminal.
PKey read_private(const std::string& pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  return PKey(key, EVP_PKEY_free);
}

}  // namespace

RsaKeyPair generate_rsa_key() {
  PKey key(EVP_RSA_gen(2048), EVP_PKEY_free);
  if (!key) throw std::runtime_error("RSA key generation failed");
  RsaKeyPair pair;
  BIO* bio = BIO_new(BIO_s_mem());
  // The null cipher writes the key unencrypted, the form that read_private and the TLS server
  // need.
  PEM_write_bio_PKCS8PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  pair.private_pem = bio_text(bio);
  BIO_free(bio);
  bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(bio, key.get());
  pair.public_pem = bio_text(bio);
  BIO_free(bio);
  return pair;
}

std::string encrypted_private_pem(const std::string& private_pem, const std::string& passphrase) {
  PKey key = read_private(private_pem);
  BIO* bio = BIO_new(BIO_s_mem());
  // Same writer as in generate_rsa_key, but the cipher and passphrase make it an "ENCRYPTED
  // PRIVATE KEY" block.
  PEM_write_bio_PKCS8PrivateKey(bio, key.get(), EVP_aes_256_cbc(), passphrase.data(),
                                static_cast<int>(passphrase.size()), nullptr, nullptr);
  std::string pem = bio_text(bio);
  BIO_free(bio);
  return pem;
}

const RsaKeyPair& shared_test_key() {
  // A function-local static is initialised once even with several threads; if generation throws,
  // the next call tries again.
  static const RsaKeyPair pair = generate_rsa_key();
  return pair;
}

TlsFiles write_loopback_tls_files(const std::filesystem::path& folder) {
  const RsaKeyPair& pair = shared_test_key();
  PKey key = read_private(pair.private_pem);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  // The field counts from zero, so 2 means X.509 version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Valid from an hour ago until a day from now, so a small clock difference does not make the
  // certificate look not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  // Points into the certificate, so the entry added below changes it directly. Using the same name
  // as issuer makes it self-signed.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  // Clients match an IP address against the subject alternative name, and CA:TRUE lets the
  // certificate act as its own trusted root.
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                            std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    // Adds a copy, so the extension is still ours to free.
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers all fields and extensions set above.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
    throw std::runtime_error("certificate signing failed");

  TlsFiles files{folder / "loopback-cert.pem", folder / "loopback-key.pem"};
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert.get());
  write_text_file(files.certificate, bio_text(bio));
  BIO_free(bio);
  write_text_file(files.private_key, pair.private_pem);
  return files;
}

std::string service_account_json(const std::string& private_pem, const std::string& client_email,
                                 const std::string& token_uri) {
  // The dump escapes the line breaks of the PEM inside the string. token_uri also becomes the
  // audience of the assertion, so it must equal the token server's url().
  return nlohmann::json{{"type", "service_account"},
                        {"project_id", "corralix-test"},
                        {"private_key_id", "test-key-1"},
                        {"private_key", private_pem},
                        {"client_email", client_email},
                        {"client_id", "1234567890"},
                        {"auth_uri", "https://accounts.example.invalid/o/oauth2/auth"},
                        {"token_uri", token_uri}}
      .dump(2);
}

TempFolder::TempFolder() {
  // mkdtemp overwrites the six X characters in place, so this must be a writable string, and it
  // holds the real path afterwards.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "corralix-sheets-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void write_text_file(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // Replaces an existing file; binary mode keeps the line ends as given.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace corralix::google_sheets::testing
