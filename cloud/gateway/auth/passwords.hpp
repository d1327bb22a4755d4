#pragma once
// Password hashes: Argon2id through libsodium, in its self-describing text form. Each one takes
// the processor and 64 MiB for a moment, so requests hash in the turn a HashingQueue gives them.
#include <string>

#include "base/hashing_queue.hpp"

namespace corralix::cloud::auth {

std::string hash_password(const std::string& password);
bool verify_password(const std::string& hash, const std::string& password);

// Who a hash is done for, for the queue's turns: the client's address and its block.
struct HashingFor {
  std::string block;
  std::string address;
};

// The same, in the queue's turn; throw HashingBusy when it is full.
std::string hash_password(HashingQueue& queue, const HashingFor& who, const std::string& password);
bool verify_password(HashingQueue& queue, const HashingFor& who, const std::string& hash,
                     const std::string& password);
// Spends about the time of a verification, so an unknown account answers as slowly as a known one.
void verify_nothing(HashingQueue& queue, const HashingFor& who, const std::string& password);

}  // namespace corralix::cloud::auth
