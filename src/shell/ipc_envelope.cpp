#include "shell/ipc_envelope.hpp"

#include <limits>

#include <simdjson.h>

#include "shell/message_depth.hpp"

namespace corralix::shell {

using nlohmann::json;

namespace {

// Larger messages (file contents) are rare; the quick reader keeps buffers the size of the largest
// message it has read, so those go the thorough way.
constexpr std::size_t kQuickLimit = 64 * 1024;

constexpr std::string_view kExpected = "expected an object with cmd, callback and error";

// The JSON reader's reason without its internal prefix and without the echo of the bytes last
// read.
std::string reader_reason(const json::exception& error) {
  std::string text = error.what();
  if (const auto close = text.find("] ");
      text.starts_with("[json.exception") && close != std::string::npos)
    text.erase(0, close + 2);
  if (const auto echo = text.find("; last read"); echo != std::string::npos) text.erase(echo);
  return text;
}

std::variant<Envelope, std::string> read_thoroughly(std::string_view message) {
  // Before the reader builds its tree, which it does recursively.
  if (nests_deeper_than(message, kMaxMessageNesting))
    return "nested deeper than " + std::to_string(kMaxMessageNesting) + " levels";
  json m;
  try {
    m = json::parse(message);
  } catch (const json::exception& e) {  // also a number too large for the reader
    return reader_reason(e);
  }
  if (!m.is_object() || !m.contains("cmd") || !m["cmd"].is_string() || !m.contains("callback") ||
      !m["callback"].is_number_unsigned() || !m.contains("error") ||
      !m["error"].is_number_unsigned())
    return std::string(kExpected);
  Envelope e;
  e.cmd = m["cmd"].get<std::string>();
  e.callback = m["callback"].get<unsigned>();
  e.error = m["error"].get<unsigned>();
  if (auto key = m.find("key"); key != m.end() && key->is_string()) e.key = key->get<std::string>();
  if (auto payload = m.find("payload"); payload != m.end()) e.payload = std::move(*payload);
  return e;
}

}  // namespace

struct EnvelopeReader::Quick {
  simdjson::ondemand::parser parser;
  std::string buffer;  // the message and the reader's padding after it

  // The envelope when the message is an object of the page script's fields, each once, with
  // arguments that are an object; nothing otherwise. The fields are read in place and the
  // arguments handed whole to the arguments' reader.
  std::optional<Envelope> read(std::string_view message) {
    if (message.size() > kQuickLimit) return std::nullopt;
    buffer.assign(message);
    buffer.resize(message.size() + simdjson::SIMDJSON_PADDING);
    simdjson::ondemand::document doc;
    simdjson::ondemand::object root;
    if (parser.iterate(buffer.data(), message.size(), buffer.size()).get(doc) ||
        doc.get_object().get(root))
      return std::nullopt;
    Envelope e;
    enum : unsigned { kCmd = 1, kCallback = 2, kError = 4, kKey = 8, kPayload = 16 };
    unsigned seen = 0;
    auto once = [&](unsigned field) {
      if (seen & field) return false;
      seen |= field;
      return true;
    };
    auto text = [](simdjson::ondemand::value v, std::string& out) {
      std::string_view s;
      if (v.get_string().get(s)) return false;
      out = s;
      return true;
    };
    auto id = [](simdjson::ondemand::value v, unsigned& out) {
      uint64_t n = 0;
      if (v.get_uint64().get(n) || n > std::numeric_limits<unsigned>::max()) return false;
      out = static_cast<unsigned>(n);
      return true;
    };
    auto arguments = [](simdjson::ondemand::value v, json& out) {
      simdjson::ondemand::object object;
      std::string_view raw;
      if (v.get_object().get(object) || object.raw_json().get(raw)) return false;
      if (raw == "{}") return true;  // the common case, already in place
      // The message and the arguments object are the first two levels.
      if (nests_deeper_than(raw, kMaxMessageNesting - 1)) return false;
      out = json::parse(raw, nullptr, false);
      return !out.is_discarded();
    };
    for (auto field : root) {
      std::string_view name;
      if (field.unescaped_key().get(name)) return std::nullopt;
      simdjson::ondemand::value value;
      if (field.value().get(value)) return std::nullopt;
      if (name == "cmd" && once(kCmd) && text(value, e.cmd)) {
      } else if (name == "callback" && once(kCallback) && id(value, e.callback)) {
      } else if (name == "error" && once(kError) && id(value, e.error)) {
      } else if (name == "key" && once(kKey) && text(value, e.key.emplace())) {
      } else if (name == "payload" && once(kPayload) && arguments(value, e.payload)) {
      } else {
        return std::nullopt;
      }
    }
    // Nothing may follow the object.
    if (doc.current_location().error() != simdjson::OUT_OF_BOUNDS) return std::nullopt;
    if ((seen & (kCmd | kCallback | kError)) != (kCmd | kCallback | kError)) return std::nullopt;
    return e;
  }
};

EnvelopeReader::EnvelopeReader() : quick_(std::make_unique<Quick>()) {}
EnvelopeReader::~EnvelopeReader() = default;

std::variant<Envelope, std::string> EnvelopeReader::read(std::string_view message) {
  if (auto e = quick_->read(message)) return std::move(*e);
  return read_thoroughly(message);
}

}  // namespace corralix::shell
