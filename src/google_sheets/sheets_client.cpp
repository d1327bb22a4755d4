/*
 * Sends the export's two kinds of write to the spreadsheet service and turns every failure into
 * text. Each public method builds a URL from the configured base and percent-encoded parts,
 * serialises a JSON body and hands both to `send`. That method gets a bearer token first, makes
 * the request, and returns nullopt on success. Otherwise it returns the token, transport or
 * service error, the last of these assembled by `describe_rejection`.
 */
#include "google_sheets/sheets_client.hpp"

#include <cctype>
#include <nlohmann/json.hpp>

#include "google_sheets/https_client.hpp"
#include "google_sheets/message_text.hpp"

namespace corralix::google_sheets {

namespace {

// With the replace handler, bytes that are not valid UTF-8 become U+FFFD in the output. The
// default handler would throw, so one damaged cell would abort the whole write.
std::string to_json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The service's error object, as "HTTP <status>: <message>".
std::string describe_rejection(const HttpsResponse& response,
                               const std::vector<std::string>& secrets) {
  std::string text = "HTTP " + std::to_string(response.status);
  // Exceptions are turned off here, so a body that is not JSON yields a discarded value, for which
  // `is_object()` is false.
  const auto reply = nlohmann::json::parse(response.body, nullptr, false);
  std::string message;
  if (reply.is_object()) {
    const auto error = reply.find("error");
    if (error != reply.end() && error->is_object()) {
      const auto it = error->find("message");
      if (it != error->end() && it->is_string()) message = it->get<std::string>();
    }
  }
  // The raw body stands in for the message when the reply is not a JSON object, such as an HTML
  // error page. An object without a usable message gives the status alone, for example "HTTP 500".
  if (message.empty() && !reply.is_object()) message = response.body;
  if (!message.empty()) text += ": " + safe_message_text(message, secrets);
  return text;
}

}  // namespace

std::string encode_path_segment(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // `std::isalnum` is undefined for negative values, which the bytes of accented letters can be
    // where `char` is signed.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      // Works byte by byte, so a space becomes "%20" and the two UTF-8 bytes of "ó" become
      // "%C3%B3".
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 15];
    }
  }
  return out;
}

std::optional<std::string> SheetsClient::update_values(const std::string& spreadsheet_id,
                                                       const std::string& range, const Rows& rows) {
  const nlohmann::json body = {{"range", range}, {"majorDimension", "ROWS"}, {"values", rows}};
  return send("PUT",
              settings_.sheets_api_base + "/v4/spreadsheets/" +
                  encode_path_segment(spreadsheet_id) + "/values/" + encode_path_segment(range) +
                  "?valueInputOption=RAW",
              to_json_text(body));
}

std::optional<std::string> SheetsClient::add_sheet(const std::string& spreadsheet_id,
                                                   const std::string& title) {
  nlohmann::json add;
  // Indexing a null value creates the nested objects, giving
  // {"requests":[{"addSheet":{"properties":{"title":"Ventas"}}}]} for the title Ventas.
  add["addSheet"]["properties"]["title"] = title;
  nlohmann::json body;
  body["requests"] = nlohmann::json::array({add});
  return send("POST",
              settings_.sheets_api_base + "/v4/spreadsheets/" +
                  encode_path_segment(spreadsheet_id) + ":batchUpdate",
              to_json_text(body));
}

std::optional<std::string> SheetsClient::send(const std::string& method, const std::string& url,
                                              const std::string& body) {
  const TokenResult token = tokens_.token(drive_scope);
  if (!token.access_token) return token.error;
  const HttpsResponse response = send_https(
      {method,
       url,
       {"Authorization: Bearer " + *token.access_token, "Content-Type: application/json"},
       body},
      settings_);
  // Checked before the status, because an undelivered request has no service reply to describe.
  if (!response.delivered()) return response.transport_error;
  if (!response.success()) return describe_rejection(response, tokens_.secrets());
  return std::nullopt;
}

}  // namespace corralix::google_sheets
