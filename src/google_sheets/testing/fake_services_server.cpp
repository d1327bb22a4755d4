// The token and spreadsheet fakes as a process of their own, for window tests that point a whole
// test build at them. Prints one JSON line with their addresses, the trusted certificate and a
// key file's text; then answers every line read from standard input with one JSON line of what
// the fakes hold, and ends when standard input closes.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "google_sheets/testing/fake_services.hpp"

int main() {
  using namespace corralix::google_sheets::testing;
  FakeServices fakes;
  std::cout << nlohmann::json{{"token_url", fakes.token.url()},
                              {"sheets_base", fakes.sheets.base_url()},
                              {"ca_file", fakes.tls.certificate.string()},
                              {"key_json", fakes.key_json()},
                              {"spreadsheet_id", test_spreadsheet_id}}
                   .dump()
            << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    nlohmann::json requests = nlohmann::json::array();
    for (const auto& r : fakes.sheets.requests())
      requests.push_back({{"method", r.method},
                          {"target", percent_decode(r.target)},
                          {"authorization", r.authorization},
                          {"body", r.body}});
    std::cout << nlohmann::json{{"tabs", fakes.sheets.tabs()},
                                {"tokens_issued", fakes.token.tokens_issued()},
                                {"token_refusals", fakes.token.refusals()},
                                {"requests", requests}}
                     .dump()
              << std::endl;
  }
  return 0;
}
