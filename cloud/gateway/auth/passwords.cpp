#include "auth/passwords.hpp"

#include <sodium.h>

#include <semaphore>
#include <stdexcept>

namespace corralix::cloud::auth {

namespace {

// Each hash takes 64 MiB for a moment; a burst of sign-ins must not take the machine's memory.
std::counting_semaphore<4>& hashing_slots() {
  static std::counting_semaphore<4> slots(4);
  return slots;
}

struct Slot {
  Slot() { hashing_slots().acquire(); }
  ~Slot() { hashing_slots().release(); }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
};

}  // namespace

std::string hash_password(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  Slot slot;
  if (crypto_pwhash_str_alg(out, password.data(), password.size(),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("password hashing ran out of memory");
  }
  return out;
}

bool verify_password(const std::string& hash, const std::string& password) {
  if (hash.empty()) return false;
  Slot slot;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verify_nothing(const std::string& password) {
  static const std::string dummy = hash_password("corralix-placeholder");
  (void)verify_password(dummy, password);
}

}  // namespace corralix::cloud::auth
