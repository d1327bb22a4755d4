#pragma once
// Argument readers: each takes one argument out of a command's arguments body by its key and
// turns it into the value its handler expects, or into the complete error text of the call.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/json/json_value.hpp"
#include "commands/json/text_reader.hpp"
#include "commands/records/births.hpp"
#include "commands/records/health.hpp"
#include "commands/records/inventory.hpp"
#include "commands/records/payroll.hpp"
#include "commands/records/personnel.hpp"
#include "commands/records/sales.hpp"
#include "commands/records/settings.hpp"
#include "commands/result.hpp"
#include "shell/command.hpp"

namespace corralix::dispatch {

/// A request's arguments body, parsed on first use.
class ArgsBody {
 public:
  explicit ArgsBody(const shell::InvokeBody& body) : body_(body) {}
  bool is_bytes() const { return body_.kind == shell::InvokeBody::Kind::Raw; }
  /// The parsed JSON value, or the parser's text when the body is not JSON.
  const json::ParsedValue& parsed();

 private:
  const shell::InvokeBody& body_;
  std::optional<json::ParsedValue> parsed_;
};

struct CommandArgument {
  std::string_view command;
  std::string_view key;
  ArgsBody& body;
};

/// "invalid args `{key}` for command `{command}`: {reason}"
std::string invalid_args(const CommandArgument& arg, std::string_view reason);

/// The value stored under the key (null is a value), or the complete error text.
Result<const json::JsonValue*> lookup_arg_value(const CommandArgument& arg);

template <class T>
Result<T> read_arg(const CommandArgument& arg) {
  auto value = lookup_arg_value(arg);
  if (!value) return Result<T>::failure(value.error());
  auto read = records::from_value<T>(**value);
  if (!read) return Result<T>::failure(invalid_args(arg, read.error()));
  return read;
}

// Record readers.
inline Result<records::ModuleConfig> module_config_arg(const CommandArgument& a) {
  return read_arg<records::ModuleConfig>(a);
}
inline Result<records::Buyer> buyer_arg(const CommandArgument& a) {
  return read_arg<records::Buyer>(a);
}
inline Result<records::Birth> birth_arg(const CommandArgument& a) {
  return read_arg<records::Birth>(a);
}
inline Result<records::FeedConfig> feed_config_arg(const CommandArgument& a) {
  return read_arg<records::FeedConfig>(a);
}
inline Result<records::InventoryMovement> inventory_movement_arg(const CommandArgument& a) {
  return read_arg<records::InventoryMovement>(a);
}
inline Result<records::PayrollPayment> payroll_payment_arg(const CommandArgument& a) {
  return read_arg<records::PayrollPayment>(a);
}
inline Result<records::Personnel> personnel_arg(const CommandArgument& a) {
  return read_arg<records::Personnel>(a);
}
inline Result<records::Loan> loan_arg(const CommandArgument& a) {
  return read_arg<records::Loan>(a);
}
inline Result<records::Rates> rates_arg(const CommandArgument& a) {
  return read_arg<records::Rates>(a);
}
inline Result<records::Treatment> treatment_arg(const CommandArgument& a) {
  return read_arg<records::Treatment>(a);
}
inline Result<records::GoogleSheetsSyncConfig> sheets_sync_config_arg(const CommandArgument& a) {
  return read_arg<records::GoogleSheetsSyncConfig>(a);
}

// List readers.
inline Result<std::vector<records::Sale>> vec_sale_arg(const CommandArgument& a) {
  return read_arg<std::vector<records::Sale>>(a);
}
inline Result<std::vector<records::Personnel>> vec_personnel_arg(const CommandArgument& a) {
  return read_arg<std::vector<records::Personnel>>(a);
}
inline Result<std::vector<records::Treatment>> vec_treatment_arg(const CommandArgument& a) {
  return read_arg<std::vector<records::Treatment>>(a);
}
inline Result<std::vector<records::InventoryMovement>> vec_inventory_movement_arg(
    const CommandArgument& a) {
  return read_arg<std::vector<records::InventoryMovement>>(a);
}
inline Result<std::vector<records::Birth>> vec_birth_arg(const CommandArgument& a) {
  return read_arg<std::vector<records::Birth>>(a);
}
inline Result<std::vector<records::PayrollPayment>> vec_payroll_payment_arg(
    const CommandArgument& a) {
  return read_arg<std::vector<records::PayrollPayment>>(a);
}
inline Result<std::vector<records::Loan>> vec_loan_arg(const CommandArgument& a) {
  return read_arg<std::vector<records::Loan>>(a);
}

/// The buyers map of `save_buyers`.
inline Result<records::BuyersMap> save_buyers_arg(const CommandArgument& a) {
  return read_arg<records::BuyersMap>(a);
}
/// A JSON string; a number is not turned into text.
inline Result<std::string> text_arg(const CommandArgument& a) { return read_arg<std::string>(a); }
/// Any JSON value, null included.
inline Result<json::JsonValue> json_value_arg(const CommandArgument& a) {
  return read_arg<json::JsonValue>(a);
}

}  // namespace corralix::dispatch
