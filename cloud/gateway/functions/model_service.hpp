#pragma once
// The veterinary assistant's model service: one chat-completions request, with a time-out and a
// cap on the answer's size. The key travels only in the Authorization header, never in a log.
#include <nlohmann/json.hpp>
#include <string>

namespace corralix::cloud::functions {

struct ModelServiceSettings {
  std::string url;  // the chat-completions address
  std::string key;  // empty: no Authorization header
  std::string model;
  int timeout_seconds = 60;
};

enum class ModelOutcome { answered, not_configured, unreachable, timed_out, refused, unreadable };

struct ModelReply {
  ModelOutcome outcome = ModelOutcome::unreadable;
  std::string content;  // the answer text when answered
  int http_status = 0;  // the service's status when it answered at all
};

// The largest answer body read; anything longer is unreadable.
inline constexpr std::size_t kMaxModelReplyBytes = 1u << 20;

// Sends {"model", "messages"} and reads choices[0].message.content.
ModelReply ask_model(const ModelServiceSettings& settings, const nlohmann::json& messages);

}  // namespace corralix::cloud::functions
