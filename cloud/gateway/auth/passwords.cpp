/*
 * Hashes and checks passwords, either directly or in a turn given by a HashingQueue. The queued
 * forms wrap the direct ones, so both produce and accept the same hash text.
 */
#include "auth/passwords.hpp"

#include <sodium.h>

#include <stdexcept>

namespace corralix::cloud::auth {

// The returned text carries its own salt and cost settings, so verify_password needs nothing else,
// and hashes made with other settings can still be checked.
std::string hash_password(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("password hashing ran out of memory");
  }
  return out;
}

// An empty hash stands for an account without a password, such as an invited one, and matches
// nothing.
bool verify_password(const std::string& hash, const std::string& password) {
  if (hash.empty()) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string hash_password(HashingQueue& queue, const HashingFor& who, const std::string& password) {
  std::string out;
  // The lambda writes to a local by reference, so this relies on run returning only after the job
  // has finished.
  queue.run(who.block, who.address, [&] { out = hash_password(password); });
  return out;
}

bool verify_password(HashingQueue& queue, const HashingFor& who, const std::string& hash,
                     const std::string& password) {
  if (hash.empty()) return false;
  bool ok = false;
  queue.run(who.block, who.address, [&] { ok = verify_password(hash, password); });
  return ok;
}

void verify_nothing(HashingQueue& queue, const HashingFor& who, const std::string& password) {
  // The calls inside use the direct forms. The queued ones would ask for a second turn while still
  // holding the first.
  queue.run(who.block, who.address, [&] {
    // Made once, on the first unknown account, and only read afterwards.
    static const std::string dummy = hash_password("corralix-placeholder");
    (void)verify_password(dummy, password);
  });
}

}  // namespace corralix::cloud::auth
