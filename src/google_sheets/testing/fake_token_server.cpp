/*
 * Issues numbered bearer tokens over https to callers whose signed assertion passes State::check.
 * A request to /token is counted, delayed if asked, then answered by the first that applies: a
 * forced reply, an error echoing the assertion, a refusal with its reason, or a new token. Tests
 * switch these modes and read the counters through the public methods, which share State and its
 * mutex with the server thread. The checks mirror what TokenProvider sends, so a change to its
 * claims or form body needs a matching change here.
 */
#include "google_sheets/testing/fake_token_server.hpp"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <nlohmann/json.hpp>

#include "google_sheets/testing/fake_sheets_service.hpp"
#include "google_sheets/token_provider.hpp"

namespace corralix::google_sheets::testing {

namespace {

// Gathers 6 bits per character and emits a byte whenever 8 or more are waiting. For "TW" the
// digits 19 and 22 make 1238 with 12 bits; shifting right by 4 gives 77, "M", and 4 bits remain.
// Leftover bits at the end are dropped. A character outside the alphabet, "=" padding included,
// makes the whole result empty.
std::string base64url_decode(const std::string& text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    int digit;
    if (c >= 'A' && c <= 'Z')
      digit = c - 'A';
    else if (c >= 'a' && c <= 'z')
      digit = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      digit = c - '0' + 52;
    else if (c == '-')
      digit = 62;
    else if (c == '_')
      digit = 63;
    else
      return {};
    // Old bits run off the top of the unsigned value, which is harmless because only the lowest
    // bits are still to be read.
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// Checks an RSA signature with SHA-256 over the raw input bytes. A public key that cannot be read
// counts as a failed check.
bool verify_rs256(const std::string& public_pem, const std::string& input,
                  const std::string& signature) {
  // The BIO reads the string's memory in place, so it is freed here while public_pem is still
  // alive; the parsed key does not depend on it.
  BIO* bio = BIO_new_mem_buf(public_pem.data(), static_cast<int>(public_pem.size()));
  EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (key == nullptr) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // OpenSSL reports a mismatch as 0 and other errors possibly as negative values, so only exactly
  // 1 counts as valid.
  const bool ok =
      EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()),
                       signature.size(), reinterpret_cast<const unsigned char*>(input.data()),
                       input.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  return ok;
}

// Splits "a=1&b=%2F" into a to "1" and b to "/". Only values are decoded, a part without "=" is
// skipped, and the last of several equal names wins.
std::map<std::string, std::string> form_fields(const std::string& body) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos) fields[pair.substr(0, eq)] = percent_decode(pair.substr(eq + 1));
    start = end + 1;
  }
  return fields;
}

}  // namespace

struct FakeTokenServer::State {
  mutable std::mutex mutex;
  std::string public_key_pem;
  std::string client_email;
  // Full address including "/token", known only after the port is bound; it is also the audience
  // that the assertion must name.
  std::string url;
  int issued = 0;
  int requests = 0;
  std::vector<std::string> refusals;
  // While set, this status and body replace every other outcome.
  std::optional<std::pair<int, std::string>> forced;
  std::chrono::milliseconds delay{0};
  bool echo = false;

  // Empty when the request is a valid JWT-bearer grant, else the reason.
  std::string check(const httplib::Request& request) const {
    if (request.get_header_value("Content-Type") != "application/x-www-form-urlencoded")
      return "content type";
    // Not const, because operator[] adds an empty string for a missing field, which then fails the
    // checks below.
    auto fields = form_fields(request.body);
    if (fields["grant_type"] != jwt_bearer_grant) return "grant type";
    const std::string& assertion = fields["assertion"];
    // For "h.c.s" the dots are at 1 and 3: the header is "h", the claims "c", the signed input
    // "h.c" and the signature "s". With no dot at all, dot1 + 1 wraps to 0 and the second search
    // finds nothing either, so testing both afterwards is enough.
    const size_t dot1 = assertion.find('.');
    const size_t dot2 = assertion.find('.', dot1 + 1);
    if (dot1 == std::string::npos || dot2 == std::string::npos) return "assertion form";
    const auto header =
        nlohmann::json::parse(base64url_decode(assertion.substr(0, dot1)), nullptr, false);
    const auto claims = nlohmann::json::parse(
        base64url_decode(assertion.substr(dot1 + 1, dot2 - dot1 - 1)), nullptr, false);
    if (!header.is_object() || header.value("alg", "") != "RS256" ||
        header.value("typ", "") != "JWT")
      return "header";
    // The signature covers the encoded text up to the second dot, not the decoded JSON.
    if (!verify_rs256(public_key_pem, assertion.substr(0, dot2),
                      base64url_decode(assertion.substr(dot2 + 1))))
      return "signature";
    if (!claims.is_object()) return "claims";
    if (claims.value("iss", "") != client_email) return "issuer";
    if (claims.value("aud", "") != url) return "audience";
    if (claims.value("scope", "") != drive_scope) return "scope";
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const long long iat = claims.value("iat", 0LL);
    // Allows 60 seconds of difference either way between the signing time and this clock.
    if (iat < now - 60 || iat > now + 60) return "issued at";
    // The lifetime must be exactly 3600 seconds, the same as token_lifetime_seconds in
    // token_provider.cpp; changing one alone gets every assertion refused.
    if (claims.value("exp", 0LL) != iat + 3600) return "expiry";
    return {};
  }
};

FakeTokenServer::FakeTokenServer(const std::filesystem::path& certificate,
                                 const std::filesystem::path& key, std::string public_key_pem,
                                 std::string client_email)
    : state_(std::make_shared<State>()),
      server_(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str())) {
  state_->public_key_pem = std::move(public_key_pem);
  state_->client_email = std::move(client_email);
  auto state = state_;
  server_->Post("/token", [state](const httplib::Request& request, httplib::Response& response) {
    std::chrono::milliseconds delay;
    {
      // The lock is released before the sleep so that counters and settings stay reachable during
      // a delay. The request is already counted by then.
      std::lock_guard lock(state->mutex);
      ++state->requests;
      delay = state->delay;
    }
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    std::lock_guard lock(state->mutex);
    // Forced replies come before the echo and the check, so they neither issue a token nor add a
    // refusal.
    if (state->forced) {
      response.status = state->forced->first;
      response.set_content(state->forced->second, "application/json");
      return;
    }
    if (state->echo) {
      response.status = 400;
      response.set_content(nlohmann::json{{"error", "invalid_grant"},
                                          {"error_description",
                                           "you sent " + form_fields(request.body)["assertion"]}}
                               .dump(),
                           "application/json");
      return;
    }
    if (auto refused = state->check(request); !refused.empty()) {
      // The same short reason goes to refusals() and, after "bad ", into the reply, as in "bad
      // audience".
      state->refusals.push_back(refused);
      response.status = 400;
      response.set_content(
          nlohmann::json{{"error", "invalid_grant"}, {"error_description", "bad " + refused}}
              .dump(),
          "application/json");
      return;
    }
    // Incremented first, so the first token is "token-1". FakeServices gives the spreadsheet fake
    // exactly that name, so a second token from the same server would get 401 there.
    const std::string token = token_name(++state->issued);
    response.set_content(
        nlohmann::json{{"access_token", token}, {"token_type", "Bearer"}, {"expires_in", 3599}}
            .dump(),
        "application/json");
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  // Set before the listener starts and not changed later, which is why url() reads it without the
  // lock.
  state_->url = "https://127.0.0.1:" + std::to_string(port_) + "/token";
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeTokenServer::~FakeTokenServer() {
  // The listener has to end before the join can return.
  server_->stop();
  thread_.join();
}

std::string FakeTokenServer::url() const { return state_->url; }

int FakeTokenServer::tokens_issued() const {
  std::lock_guard lock(state_->mutex);
  return state_->issued;
}

int FakeTokenServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::vector<std::string> FakeTokenServer::refusals() const {
  std::lock_guard lock(state_->mutex);
  return state_->refusals;
}

void FakeTokenServer::force_reply(int status, std::string body) {
  std::lock_guard lock(state_->mutex);
  state_->forced = std::make_pair(status, std::move(body));
}

void FakeTokenServer::echo_assertion_in_error() {
  std::lock_guard lock(state_->mutex);
  state_->echo = true;
}

void FakeTokenServer::delay_replies(std::chrono::milliseconds delay) {
  std::lock_guard lock(state_->mutex);
  state_->delay = delay;
}

}  // namespace corralix::google_sheets::testing
