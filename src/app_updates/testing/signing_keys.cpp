/*
 * Makes a throwaway minisign key pair by running the `minisign` command, and signs test data with
 * it. The constructor creates the folder and the key files that public_key() and sign() read
 * later, and the destructor deletes them. Data and signatures pass through files in that folder,
 * and each result is the base64 of a whole file.
 */
#include "app_updates/testing/signing_keys.hpp"

#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corralix::app_updates::testing {

namespace {

void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string base64(const std::string& bytes) {
  // The macro counts the closing NUL: 3 bytes need 5 characters here, and the resize below leaves
  // 4.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

SigningKeys::SigningKeys() {
  // mkdtemp overwrites the X's in place, so folder_ is set only after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "corralix-keys-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  folder_ = pattern;
  run("minisign -G -W -p " + quoted(folder_ / "key.pub") + " -s " + quoted(folder_ / "key.sec"));
}

SigningKeys::~SigningKeys() {
  // The error_code overload keeps a failed delete from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string SigningKeys::public_key() const { return base64(read_file(folder_ / "key.pub")); }

std::string SigningKeys::sign(const std::string& data, bool legacy) const {
  auto file = folder_ / "data";
  // The temporary stream closes at the end of this statement, so the data is on file before
  // minisign reads it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << data;
  auto signature = folder_ / "data.minisig";
  run(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s " + quoted(folder_ / "key.sec") +
      " -m " + quoted(file) + " -x " + quoted(signature));
  return base64(read_file(signature));
}

}  // namespace corralix::app_updates::testing
