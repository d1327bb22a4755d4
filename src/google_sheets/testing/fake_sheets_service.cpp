/*
 * Runs an https server on a loopback port whose replies depend on a small in-memory set of tab
 * titles. Every PUT and POST goes through State::handle, which records the request, waits if a
 * delay is set, checks the bearer token and then treats PUT as a write to a tab and POST as adding
 * one. Tests set up and inspect the same State through the public methods while the server thread
 * uses it, so both sides take its mutex. Cell values that are written are kept only in the
 * recorded request bodies.
 */
#include "google_sheets/testing/fake_sheets_service.hpp"

#include <httplib.h>

#include <cctype>
#include <nlohmann/json.hpp>

namespace corralix::google_sheets::testing {

// Copies the text byte by byte, turning each complete escape into one byte: "%27Tab%27" becomes
// "'Tab'". A cut-off or non-hex escape such as "%4" or "%zz" is copied unchanged, and "+" stays
// "+".
std::string percent_decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Checking both digits first also keeps std::stoi from throwing on text that is not hex.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) != 0 &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])) != 0) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {

void answer_error(httplib::Response& response, int status, const std::string& message) {
  response.status = status;
  response.set_content(
      nlohmann::json{{"error", {{"code", status}, {"message", message}, {"status", "FAILED"}}}}
          .dump(),
      "application/json");
}

}  // namespace

struct FakeSheetsService::State {
  // Guards the members below while the server runs. The id and the token are set before the
  // listener starts and do not change afterwards.
  mutable std::mutex mutex;
  std::string spreadsheet_id;
  std::string accepted_token;
  std::set<std::string> tabs;
  // Tab title to the status and message that a write to it gets.
  std::map<std::string, std::pair<int, std::string>> failing;
  std::vector<RecordedRequest> requests;
  std::chrono::milliseconds delay{0};

  // Takes the lock twice, so that a delayed reply does not block tests calling requests() or
  // add_tab() meanwhile. Settings other than the delay are read after the wait, so a change made
  // during it still affects this reply.
  void handle(const httplib::Request& request, httplib::Response& response) {
    std::chrono::milliseconds wait;
    {
      std::lock_guard lock(mutex);
      // Recorded before any check, so requests that end in 401 or 404 show up in requests() too.
      requests.push_back({request.method, request.target, request.get_header_value("Authorization"),
                          request.body});
      wait = delay;
    }
    if (wait.count() > 0) std::this_thread::sleep_for(wait);
    std::lock_guard lock(mutex);
    if (request.get_header_value("Authorization") != "Bearer " + accepted_token)
      return answer_error(response, 401, "Request had invalid authentication credentials.");

    // Split the raw target so an encoded slash stays inside its segment.
    const std::string path = request.target.substr(0, request.target.find('?'));
    const std::string prefix = "/v4/spreadsheets/";
    if (path.rfind(prefix, 0) != 0) return answer_error(response, 404, "Not Found");
    const std::string rest = path.substr(prefix.size());
    // Parsing without exceptions yields a discarded value for bad JSON. Only the POST branch looks
    // at it, where at() then throws and leads to the 400 below.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);

    if (request.method == "PUT") {
      const size_t slash = rest.find('/');
      // The path must be the id, "/values/" (8 characters) and one last segment; a further raw
      // slash means another method and gets 404.
      if (slash == std::string::npos || rest.compare(slash, 8, "/values/") != 0 ||
          rest.find('/', slash + 8) != std::string::npos)
        return answer_error(response, 404, "Not Found");
      if (percent_decode(rest.substr(0, slash)) != spreadsheet_id)
        return answer_error(response, 404, "Requested entity was not found.");
      const std::string range = percent_decode(rest.substr(slash + 8));
      // Strips the opening quote and the four characters "'!A1": "'Tab'!A1" has 8 characters, so 3
      // remain, "Tab". A range in another form gives an empty title.
      const std::string title =
          range.size() >= 5 && range.front() == '\'' && range.ends_with("'!A1")
              ? range.substr(1, range.size() - 5)
              : std::string();
      // Looked up before the tab set, so a failure set by fail_tab applies even to a tab that was
      // not added.
      if (auto it = failing.find(title); it != failing.end())
        return answer_error(response, it->second.first, it->second.second);
      if (!tabs.contains(title))
        return answer_error(response, 400, "Unable to parse range: " + range);
      response.set_content(nlohmann::json{{"spreadsheetId", spreadsheet_id}}.dump(),
                           "application/json");
      return;
    }
    const std::string suffix = ":batchUpdate";
    if (request.method != "POST" || !rest.ends_with(suffix) || rest.find('/') != std::string::npos)
      return answer_error(response, 404, "Not Found");
    // For "1AbC-sheet_ID:batchUpdate" the 12-character suffix is cut from 25, leaving the
    // 13-character id.
    if (percent_decode(rest.substr(0, rest.size() - suffix.size())) != spreadsheet_id)
      return answer_error(response, 404, "Requested entity was not found.");
    std::string title;
    try {
      // Only the first entry of "requests" is read. A missing key, an empty array or a title that
      // is not a string throws a json exception.
      title = body.at("requests").at(0).at("addSheet").at("properties").at("title");
    } catch (const nlohmann::json::exception&) {
      return answer_error(response, 400, "Invalid JSON payload received.");
    }
    if (tabs.contains(title))
      return answer_error(response, 400,
                          "Invalid requests[0].addSheet: A sheet with the name \"" + title +
                              "\" already exists. Please enter another name.");
    tabs.insert(title);
    response.set_content(nlohmann::json{{"spreadsheetId", spreadsheet_id}}.dump(),
                         "application/json");
  }
};

FakeSheetsService::FakeSheetsService(const std::filesystem::path& certificate,
                                     const std::filesystem::path& key, std::string spreadsheet_id,
                                     std::string accepted_token)
    : state_(std::make_shared<State>()),
      server_(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str())) {
  state_->spreadsheet_id = std::move(spreadsheet_id);
  state_->accepted_token = std::move(accepted_token);
  // The handlers share ownership of the state and do not need the object itself.
  auto state = state_;
  const auto handler = [state](const httplib::Request& request, httplib::Response& response) {
    state->handle(request, response);
  };
  server_->Put(".*", handler);
  server_->Post(".*", handler);
  // Binding comes before the thread starts, so the port is known when the constructor returns. The
  // loop below waits for the listener, because stop() has no effect on a server that is not yet
  // running and the join would then hang.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeSheetsService::~FakeSheetsService() {
  // Stopping first makes listen_after_bind return, which lets the join finish.
  server_->stop();
  thread_.join();
}

std::string FakeSheetsService::base_url() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}

void FakeSheetsService::add_tab(const std::string& title) {
  std::lock_guard lock(state_->mutex);
  state_->tabs.insert(title);
}

void FakeSheetsService::fail_tab(const std::string& title, int status, const std::string& message) {
  std::lock_guard lock(state_->mutex);
  // A second call for the same title replaces the earlier failure.
  state_->failing[title] = {status, message};
}

void FakeSheetsService::delay_replies(std::chrono::milliseconds delay) {
  std::lock_guard lock(state_->mutex);
  state_->delay = delay;
}

std::vector<RecordedRequest> FakeSheetsService::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::set<std::string> FakeSheetsService::tabs() const {
  std::lock_guard lock(state_->mutex);
  return state_->tabs;
}

}  // namespace corralix::google_sheets::testing
