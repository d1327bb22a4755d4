/*
 * Plays the page's side of the IPC in tests: it takes the key out of the injected script, sends
 * messages to the app's on_ipc and finds each answer by its callback id. Channel answers land in
 * answers_, while answers to HTTP attempts are searched for in the scripts the backend recorded.
 */
#include "shell/fake_backend.hpp"

#include <regex>

namespace corralix::shell::testing {

FakePage::FakePage(App& app, FakeBackend& backend, std::string window, bool local)
    : app_(app), backend_(backend), window_(std::move(window)), local_(local) {
  std::smatch m;
  // The match holds iterators into this string, so it must be a named variable.
  const std::string script = static_cast<BackendHost&>(app_).page_script();
  if (std::regex_search(script, m, std::regex(R"re(const KEY = "([0-9a-f]+)")re"))) key_ = m[1];
}

unsigned FakePage::send(const std::string& cmd, const nlohmann::json& args, unsigned callback,
                        bool over_http) {
  // Ids go up by two because callback + 1 is the error id: the first command uses 102 and 103, the
  // next 104.
  if (callback == 0) callback = next_ += 2;
  nlohmann::json m{{"cmd", cmd},
                   {"callback", callback},
                   {"error", callback + 1},
                   {"payload", args},
                   {"key", key_}};
  // Left empty for HTTP, so the app has no channel to answer on.
  ChannelAnswer answer;
  if (!over_http)
    answer = [this, callback](bool ok, const std::string& json) {
      answers_[callback] = json.empty()
                               ? nlohmann::json("")
                               : nlohmann::json{{"ok", ok}, {"value", nlohmann::json::parse(json)}};
    };
  static_cast<BackendHost&>(app_).on_ipc(window_, local_, m.dump(), std::move(answer));
  return callback;
}

nlohmann::json FakePage::send_text(const std::string& text) {
  nlohmann::json got = nullptr;
  static_cast<BackendHost&>(app_).on_ipc(
      window_, local_, text, [&got](bool ok, const std::string& json) {
        got = json.empty() ? nlohmann::json("")
                           : nlohmann::json{{"ok", ok}, {"value", nlohmann::json::parse(json)}};
      });
  return got;
}

nlohmann::json FakePage::answer(unsigned callback) const {
  if (auto it = answers_.find(callback); it != answers_.end()) return it->second;
  const std::regex re(R"(__run\((\d+),([\s\S]*)\);$)");
  // The newest script wins if an id was used twice; for callback 102, "__run(103,...)" gives ok
  // false.
  for (auto it = backend_.scripts.rbegin(); it != backend_.scripts.rend(); ++it) {
    std::smatch m;
    if (!std::regex_search(it->text, m, re)) continue;
    unsigned id = static_cast<unsigned>(std::stoul(m[1]));
    if (id != callback && id != callback + 1) continue;
    return {{"ok", id == callback}, {"value", nlohmann::json::parse(m[2].str())}};
  }
  return nullptr;
}

nlohmann::json FakePage::call(const std::string& cmd, const nlohmann::json& args) {
  return answer(send(cmd, args));
}

}  // namespace corralix::shell::testing
