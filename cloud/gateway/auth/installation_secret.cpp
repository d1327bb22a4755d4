/*
 * Provides the secret that signs the gateway's tokens, and the two fixed keys derived from it. The
 * first start creates the file with random content; later starts find it and read it back. Keys
 * are made by signing a role with the secret, so replacing the file makes the keys issued earlier
 * invalid.
 */
#include "auth/installation_secret.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/jwt.hpp"

namespace corralix::cloud::auth {

std::string load_or_create_secret(const std::filesystem::path& file) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
  // O_EXCL makes creation fail when the file exists, so a stored secret is never overwritten; the
  // code then goes straight to reading it.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    unsigned char bytes[48];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    // 48 random bytes become 96 hex digits; getline below drops the newline again.
    const std::string text = std::string(hex) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::fsync(fd);
    ::close(fd);
    // A half-written file must not stay, or the next start would find it and take it for the
    // secret.
    if (!written) {
      std::filesystem::remove(file);
      throw std::runtime_error("cannot write " + file.string());
    }
  }
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) throw std::runtime_error("cannot read " + file.string());
  if ((st.st_mode & 077) != 0) {
    // Someone loosened it; the secret must stay private to the gateway's user.
    ::chmod(file.c_str(), 0600);
  }
  std::ifstream in(file);
  std::string secret;
  std::getline(in, secret);
  if (secret.size() < 32) throw std::runtime_error(file.string() + " holds no usable secret");
  return secret;
}

std::string make_anon_key(const std::string& secret) {
  return sign_jwt({{"iss", "corralix-cloud"}, {"role", "anon"}}, secret);
}

std::string make_service_key(const std::string& secret) {
  return sign_jwt({{"iss", "corralix-cloud"}, {"role", "service_role"}}, secret);
}

}  // namespace corralix::cloud::auth
