#include "lib/command_args.hpp"

namespace corralix::dispatch {

const json::ParsedValue& ArgsBody::parsed() {
  if (!parsed_) {
    // An empty body is an absent arguments object.
    bool blank = body_.bytes.find_first_not_of(" \t\r\n") == std::string::npos;
    parsed_ = blank ? json::ParsedValue{json::JsonValue(), {}} : json::parse_json(body_.bytes);
  }
  return *parsed_;
}

std::string invalid_args(const CommandArgument& arg, std::string_view reason) {
  std::string s = "invalid args `";
  s += arg.key;
  s += "` for command `";
  s += arg.command;
  s += "`: ";
  s += reason;
  return s;
}

Result<const json::JsonValue*> lookup_arg_value(const CommandArgument& arg) {
  using R = Result<const json::JsonValue*>;
  std::string command(arg.command);
  std::string key(arg.key);
  if (arg.key.empty()) {
    return R::failure(invalid_args(
        arg, "command " + command + " has an argument with no name with a non-optional value"));
  }
  if (arg.body.is_bytes()) {
    return R::failure(invalid_args(arg, "command " + command + " expected a value for key " + key +
                                            " but the IPC call used a bytes payload"));
  }
  const auto& parsed = arg.body.parsed();
  if (!parsed.value) return R::failure(invalid_args(arg, parsed.error));
  if (parsed.value->kind() == json::JsonValue::Kind::Object) {
    const auto& members = parsed.value->as_object();
    auto it = members.find(arg.key);
    if (it != members.end()) return &it->second;
  }
  return R::failure(invalid_args(arg, "command " + command + " missing required key " + key));
}

}  // namespace corralix::dispatch
