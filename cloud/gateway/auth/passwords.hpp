#pragma once
// Password hashes: Argon2id through libsodium, in its self-describing text form.
#include <string>

namespace corralix::cloud::auth {

std::string hash_password(const std::string& password);
bool verify_password(const std::string& hash, const std::string& password);
// Spends about the time of a verification, so an unknown account answers as slowly as a known one.
void verify_nothing(const std::string& password);

}  // namespace corralix::cloud::auth
