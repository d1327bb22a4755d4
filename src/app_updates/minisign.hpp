#pragma once
// minisign public keys and signatures, verified with libsodium. Both texts arrive as the base64
// form of minisign's own files: the two-line public key and the four-line signature.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace corralix::app_updates {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

/// Reads the base64 form of a minisign public-key file. The error text says what is wrong.
std::optional<MinisignPublicKey> parse_minisign_public_key(std::string_view base64_text,
                                                           std::string& error);

/// Checks a minisign signature (prehashed "ED" or legacy "Ed") of `data`, including the global
/// signature over the trusted comment. Returns an empty text when it holds, else the reason.
std::string verify_minisign(const MinisignPublicKey& key, std::string_view base64_signature,
                            std::span<const std::uint8_t> data);

}  // namespace corralix::app_updates
