/*
 * Parses a minisign public key and checks a package signature against it. Both inputs are decoded
 * twice: the outer base64 gives the text of a minisign file, and chosen lines of that text are
 * base64 again and give the raw bytes. The lines are views into the decoded buffer, so `file` must
 * stay alive while they are used. Verification goes from file format to key id, then the package
 * signature, then the trusted comment, and the first check that fails decides the returned reason.
 */
#include "app_updates/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace corralix::app_updates {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// sodium_init gives 0 on the first call and 1 when the library was already set up, so only a
// negative result is a failure. The static runs it once, even with several threads.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // Four characters decode to three bytes, and the extra 3 covers a partial last group: 10
  // characters reserve 9 bytes and need at most 7.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at the first foreign character and still reports
  // success. Comparing `end` with the end of the text is what refuses trailing garbage.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// Splits a decoded file into its lines, without the line endings (LF or CRLF).
std::vector<std::string_view> lines_of(std::string_view text) {
  // A final line ending adds no empty line, while blank lines in between are kept: "a\r\n\nb\n"
  // gives "a", "", "b".
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto at = text.find('\n');
    auto line = text.substr(0, at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return lines;
}

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::optional<MinisignPublicKey> parse_minisign_public_key(std::string_view base64_text,
                                                           std::string& error) {
  auto file = decode_base64(base64_text);
  if (!file) {
    error = "The update public key is not valid base64";
    return std::nullopt;
  }
  auto lines = lines_of(as_text(*file));
  if (lines.size() < 2 || !lines[0].starts_with(kUntrustedPrefix)) {
    error = "The update public key is not a minisign public key";
    return std::nullopt;
  }
  auto raw = decode_base64(lines[1]);
  // 42 bytes are the 2-byte algorithm tag, the 8-byte key id and the 32-byte key, which explains
  // the offsets 2 and 10 below.
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') {
    error = "The update public key is not an Ed25519 minisign key";
    return std::nullopt;
  }
  MinisignPublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

std::string verify_minisign(const MinisignPublicKey& key, std::string_view base64_signature,
                            std::span<const std::uint8_t> data) {
  if (!sodium_ready()) return "The signature library could not start";
  auto file = decode_base64(base64_signature);
  if (!file) return "The package signature is not valid base64";
  auto lines = lines_of(as_text(*file));
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return "The package signature is not a minisign signature";
  }
  auto sig = decode_base64(lines[1]);
  auto global = decode_base64(lines[3]);
  // 74 bytes are the 2-byte tag, the 8-byte key id and the 64-byte signature. These sizes must be
  // checked before the fixed offsets below are read.
  if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES) {
    return "The package signature is not a minisign signature";
  }
  bool prehashed = (*sig)[0] == 'E' && (*sig)[1] == 'D';
  bool legacy = (*sig)[0] == 'E' && (*sig)[1] == 'd';
  if (!prehashed && !legacy) return "The package signature uses an unknown algorithm";
  // The key id only tells which key was used and proves nothing by itself. Comparing it first
  // gives a clearer reason than a failed signature would.
  if (!std::equal(key.key_id.begin(), key.key_id.end(), sig->begin() + 2)) {
    return "The package was signed with another key";
  }
  const std::uint8_t* signature = sig->data() + 10;

  int verified = -1;
  // The prehashed form signs the 64-byte BLAKE2b digest of the package, the legacy form signs the
  // package bytes themselves.
  if (prehashed) {
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    verified = crypto_sign_verify_detached(signature, digest.data(), digest.size(), key.key.data());
  } else {
    verified = crypto_sign_verify_detached(signature, data.data(), data.size(), key.key.data());
  }
  if (verified != 0) return "The package signature does not match the package";

  // The trusted comment is bound to the signature by a second signature over both.
  auto comment = lines[2].substr(kTrustedPrefix.size());
  // The order is fixed by the format: the 64 raw signature bytes, then the comment without its
  // prefix or line ending. A comment "abc" gives 67 signed bytes.
  std::vector<std::uint8_t> signed_comment(signature, signature + crypto_sign_BYTES);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), signed_comment.data(), signed_comment.size(),
                                  key.key.data()) != 0) {
    return "The trusted comment of the package signature was altered";
  }
  return {};
}

}  // namespace corralix::app_updates
