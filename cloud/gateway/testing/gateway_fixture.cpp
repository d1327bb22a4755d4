/*
 * Runs a whole gateway inside the test process: the constructor prepares a folder, settings and a
 * database, starts the instance and serves it from a background thread. `call` and `sign_up` then
 * reach it over HTTP like an outside client. The destructor undoes this in reverse.
 */
#include "testing/gateway_fixture.hpp"

#include <stdexcept>

namespace corralix::cloud::testing {

RunningGateway::RunningGateway(const std::function<void(Settings&)>& adjust,
                               functions::Registry extra, std::string database_url) {
  char tmpl[] = "/tmp/corralix-gw-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a temporary folder");
  dir_ = tmpl;
  Settings s;
  s.data_dir = dir_;
  s.listen_port = 0;
  s.pool_size = 4;
  // Tests sign many accounts up from 127.0.0.1; those that test the limits set them.
  s.sign_in_sign_ups_per_address = 0;
  s.sign_in_sign_ups_per_block = 0;
  if (database_url.empty()) {
    database_ = std::make_unique<TempDatabase>();
    database_url = database_->conninfo();
  }
  s.database_url = database_url;
  // Runs after the defaults, so a test can override any of them, and before the start, which
  // receives the settings.
  if (adjust) adjust(s);
  instance_ = Instance::start(s, std::move(extra));
  thread_ = std::thread([this] { instance_->run(); });
}

// The thread uses the instance, so it must be joined before the reset, and the folder goes after
// both. The database member is destroyed last, once this body has ended.
RunningGateway::~RunningGateway() {
  instance_->stop();
  thread_.join();
  instance_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

RawResponse RunningGateway::call(const std::string& method, const std::string& target,
                                 const nlohmann::json& body, const std::string& bearer,
                                 const std::string& extra_headers) {
  std::string headers = "apikey: " + gateway().anon_key;
  headers += "\r\nAuthorization: Bearer " + (bearer.empty() ? gateway().anon_key : bearer);
  // A null body means no content type and no bytes, whereas an empty JSON object is sent as `{}`.
  if (!body.is_null()) headers += "\r\nContent-Type: application/json";
  if (!extra_headers.empty()) headers += "\r\n" + extra_headers;
  return request(port(), method, target, headers, body.is_null() ? std::string() : body.dump());
}

nlohmann::json RunningGateway::sign_up(const std::string& email, const std::string& password) {
  auto r = call("POST", "/auth/v1/signup", {{"email", email}, {"password", password}});
  if (r.status != 200) throw std::runtime_error("sign-up failed: " + r.body);
  return nlohmann::json::parse(r.body);
}

}  // namespace corralix::cloud::testing
