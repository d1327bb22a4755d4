/*
 * Sends one chat-completions request with libcurl and sorts the result into a ModelOutcome.
 * collect gathers the body into a Sink during the transfer; ask_model then rules out transport
 * failures before read_answer looks at the status and the JSON. Failures come back as outcomes for
 * the caller to word.
 */
#include "functions/model_service.hpp"

#include <curl/curl.h>

namespace corralix::cloud::functions {

using nlohmann::json;

namespace {

struct Sink {
  std::string body;
  bool too_large = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->body.size() + n > kMaxModelReplyBytes) {
    // libcurl reports the short count below as a write error, so this flag is what tells an
    // oversized answer from a broken connection.
    sink->too_large = true;
    return 0;  // stops the transfer
  }
  sink->body.append(data, n);
  return n;
}

ModelReply read_answer(const Sink& sink, int status) {
  ModelReply out;
  out.http_status = status;
  if (status < 200 || status >= 300) {
    out.outcome = ModelOutcome::refused;
    return out;
  }
  try {
    const json body = json::parse(sink.body);
    // Each at() throws a json exception when a level is missing or of the wrong type, which ends
    // as unreadable, as does an empty or non-text content.
    const json& content = body.at("choices").at(0).at("message").at("content");
    if (content.is_string() && !content.get<std::string>().empty()) {
      out.outcome = ModelOutcome::answered;
      out.content = content.get<std::string>();
      return out;
    }
  } catch (const json::exception&) {
  }
  out.outcome = ModelOutcome::unreadable;
  return out;
}

}  // namespace

ModelReply ask_model(const ModelServiceSettings& settings, const json& messages) {
  if (settings.url.empty()) return {ModelOutcome::not_configured, {}, 0};
  CURL* curl = curl_easy_init();
  if (!curl) return {ModelOutcome::unreachable, {}, 0};
  // The replace handler turns invalid UTF-8 into U+FFFD where dump() would otherwise throw.
  // libcurl does not copy POSTFIELDS, so payload must outlive the transfer.
  const std::string payload =
      json{{"model", settings.model}, {"messages", messages}, {"temperature", 0.4}}.dump(
          -1, ' ', false, json::error_handler_t::replace);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  const std::string auth = "Authorization: Bearer " + settings.key;
  if (!settings.key.empty()) headers = curl_slist_append(headers, auth.c_str());
  Sink sink;
  curl_easy_setopt(curl, CURLOPT_URL, settings.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(std::max(1, settings.timeout_seconds)));
  // Keeps libcurl from using signals for its time-outs, which is needed in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A redirect is not followed; its 3xx status reaches read_answer and counts as refused.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  // Must come before the rc checks, since a stopped transfer also has rc != CURLE_OK and would
  // read as unreachable.
  if (sink.too_large) return {ModelOutcome::unreadable, {}, static_cast<int>(status)};
  if (rc == CURLE_OPERATION_TIMEDOUT) return {ModelOutcome::timed_out, {}, 0};
  if (rc != CURLE_OK) return {ModelOutcome::unreachable, {}, 0};
  return read_answer(sink, static_cast<int>(status));
}

}  // namespace corralix::cloud::functions
