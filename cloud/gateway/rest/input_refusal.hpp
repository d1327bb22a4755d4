#pragma once
// PostgreSQL's refusals of a value it cannot read or keep (a fraction where a whole number goes,
// a date that is no date, a number out of range, a required value missing) come before any rule
// of ours runs, in PostgreSQL's English. Said here in Spanish, naming the value and, where the
// request shows which of its fields carried it, that field.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corralix::cloud::rest {

/// One value a request sent: a column of a written row, or an argument of a called function.
struct SentValue {
  std::string field;  // the column, or the argument without its "p_"
  std::string type;   // its PostgreSQL type, as format_type() spells it ("integer", "date")
  std::string text;   // the value as PostgreSQL reads it: a string's text, a number as written
};

/// The Spanish refusal for a PostgreSQL error about an input value, or nothing when the error
/// is of another kind (or already ours). `column` is the error's own column name, when it has
/// one (a missing required value).
std::optional<std::string> input_refusal(std::string_view sqlstate, std::string_view message,
                                         std::string_view column,
                                         const std::vector<SentValue>& sent);

}  // namespace corralix::cloud::rest
