#pragma once
// The envelope of a command message from the page: the command's name, its two callback ids, the
// sender's key and the arguments.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace corralix::shell {

struct Envelope {
  std::string cmd;
  unsigned callback = 0;
  unsigned error = 0;
  std::optional<std::string> key;  // nothing when the message has none or not as a text
  nlohmann::json payload = nlohmann::json::object();
};

/// Reads command messages. Every command goes through here on the window's main thread, so the
/// messages the page's script writes are read without building a value tree; any other form is
/// read the thorough way, which also says why a message is refused. Not thread-safe.
class EnvelopeReader {
 public:
  EnvelopeReader();
  ~EnvelopeReader();

  /// The envelope, or why the text is not a command message.
  std::variant<Envelope, std::string> read(std::string_view message);

 private:
  struct Quick;
  std::unique_ptr<Quick> quick_;
};

}  // namespace corralix::shell
