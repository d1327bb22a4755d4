#pragma once
// vet-chat: the veterinary assistant. Takes the user's question, the earlier turns and where the
// user is, adds a short summary of the farm read as the caller, and asks the model service.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/edge_function.hpp"

namespace corralix::cloud::functions {

// Longest question, number of earlier turns kept (the newest) and length of each.
inline constexpr std::size_t kMaxQuestionChars = 4000;
inline constexpr std::size_t kMaxHistoryMessages = 20;
inline constexpr std::size_t kMaxHistoryChars = 4000;

// The earlier turns the model sees: only "user" and "assistant" messages with text content,
// the newest kMaxHistoryMessages, each cut to kMaxHistoryChars characters.
nlohmann::json clean_history(const nlohmann::json& history);

// The instructions: Spanish, the emoji-headed sections the page draws, the module the user is
// on and, when given, the farm summary.
std::string vet_chat_instructions(const nlohmann::json& client_context,
                                  const std::optional<std::string>& farm_summary);

FunctionResponse vet_chat(const FunctionRequest& request, Gateway& gateway);

}  // namespace corralix::cloud::functions
