#pragma once
// A stand-in for the OAuth2 token service on 127.0.0.1 (https). It accepts a request only when
// the grant type is the JWT-bearer grant and the assertion is an RS256 JWT signed by the test
// key, with the expected issuer, audience, scope and lifetime.

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace corralix::google_sheets::testing {

class FakeTokenServer {
 public:
  FakeTokenServer(const std::filesystem::path& certificate, const std::filesystem::path& key,
                  std::string public_key_pem, std::string client_email);
  ~FakeTokenServer();

  /// The token address to put into key files and the allow-list.
  std::string url() const;

  /// Tokens handed out so far, and why requests were refused.
  int tokens_issued() const;
  int requests() const;
  std::vector<std::string> refusals() const;
  /// The token the next accepted request gets ("token-1", "token-2", ...).
  static std::string token_name(int n) { return "token-" + std::to_string(n); }

  /// Replace every reply with this status and body (for hostile or failing services).
  void force_reply(int status, std::string body);
  /// Refuse requests with an error description that repeats the assertion sent.
  void echo_assertion_in_error();
  /// Wait this long before answering.
  void delay_replies(std::chrono::milliseconds delay);

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace corralix::google_sheets::testing
