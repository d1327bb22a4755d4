#pragma once
// A stand-in for the spreadsheet service on 127.0.0.1 (https) that records every request and
// behaves like the service for the two methods the export uses: a write to a tab the
// spreadsheet lacks is refused as an unparsable range (400), adding an existing tab is refused.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace corralix::google_sheets::testing {

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query exactly as sent (still percent-encoded)
  std::string authorization;
  std::string body;
};

class FakeSheetsService {
 public:
  FakeSheetsService(const std::filesystem::path& certificate, const std::filesystem::path& key,
                    std::string spreadsheet_id, std::string accepted_token);
  ~FakeSheetsService();

  std::string base_url() const;

  void add_tab(const std::string& title);
  /// Writes to this tab are refused with the status and message.
  void fail_tab(const std::string& title, int status, const std::string& message);
  void delay_replies(std::chrono::milliseconds delay);

  std::vector<RecordedRequest> requests() const;
  std::set<std::string> tabs() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
};

/// Decodes %XX escapes (and nothing else).
std::string percent_decode(const std::string& text);

}  // namespace corralix::google_sheets::testing
