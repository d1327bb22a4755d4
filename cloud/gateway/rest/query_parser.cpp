/*
 * Parses the small languages of the query string: select lists, filter conditions, and/or trees,
 * orderings, name lists and numbers. The parsers walk a string_view with a shared position or
 * split it at top-level commas, and report bad input through fail(), which throws. The public
 * functions start a parse and, where an inner parser can stop early, check that nothing is left
 * over. Names are not checked against a schema here. Percent decoding happens while the raw query
 * is split into pairs, so a parser given those pairs sees decoded text.
 */
#include "rest/query_parser.hpp"

#include <cctype>
#include <charconv>

#include "rest/api_error.hpp"

namespace corralix::cloud::rest {
namespace {

// Nesting deeper than this is refused rather than recursed into.
constexpr int kMaxDepth = 32;

[[noreturn]] void fail(const char* what, std::string_view text, const std::string& detail) {
  throw ApiException{errors::parse(what, std::string(text), detail)};
}

// Characters with a meaning in the grammar end a bare name. A hyphen is part of the name unless
// ">" follows, so "a-b" is one name while "a->b" stops after "a".
bool is_name_char(std::string_view s, size_t i) {
  const char c = s[i];
  if (c == ',' || c == '.' || c == ':' || c == '(' || c == ')' || c == '!' || c == '"') {
    return false;
  }
  if (std::isspace(static_cast<unsigned char>(c))) return false;
  if (c == '-' && i + 1 < s.size() && s[i + 1] == '>') return false;
  return true;
}

// Columns are counted from 1: the select "a,,b" gives unexpected "," at column 3, expecting a
// name.
std::string unexpected(std::string_view s, size_t pos, const char* expecting) {
  std::string got = pos < s.size() ? "\"" + std::string(1, s[pos]) + "\"" : "end of input";
  return "unexpected " + got + " at column " + std::to_string(pos + 1) + ", expecting " + expecting;
}

/// A name, bare or in double quotes.
std::string read_name(std::string_view s, size_t& pos, const char* what) {
  // Quotes admit names holding dots, commas or spaces. There is no escape for a quote inside, so
  // the next quote ends the name, and an empty pair is refused.
  if (pos < s.size() && s[pos] == '"') {
    const size_t close = s.find('"', pos + 1);
    if (close == std::string_view::npos || close == pos + 1) {
      fail(what, s, unexpected(s, s.size(), "closing quote"));
    }
    std::string name(s.substr(pos + 1, close - pos - 1));
    pos = close + 1;
    return name;
  }
  const size_t start = pos;
  while (pos < s.size() && is_name_char(s, pos)) ++pos;
  if (pos == start) fail(what, s, unexpected(s, pos, "a name"));
  return std::string(s.substr(start, pos - start));
}

std::vector<SelectItem> select_list(std::string_view s, size_t& pos, int depth);

// Reads one field: a star, a column with optional alias and cast, or an embed. The caller must
// make sure pos is within the text, because the first character is read unchecked.
SelectItem select_item(std::string_view s, size_t& pos, int depth) {
  SelectItem item;
  if (s[pos] == '*') {
    ++pos;
    item.kind = SelectItem::Kind::Star;
    return item;
  }
  item.name = read_name(s, pos, "select parameter");
  // One colon marks an alias and two mark a cast. In "total:amount::text", "total" is read as a
  // name, becomes the alias at the single colon, "amount" takes its place, and "text" is the cast.
  if (pos < s.size() && s[pos] == ':' && !(pos + 1 < s.size() && s[pos + 1] == ':')) {
    ++pos;
    item.alias = item.name;
    item.name = read_name(s, pos, "select parameter");
  }
  if (pos + 1 < s.size() && s[pos] == ':' && s[pos + 1] == ':') {
    pos += 2;
    const size_t start = pos;
    // A cast is limited to letters, digits and underscores here; the planner then compares it with
    // its list of accepted types.
    while (pos < s.size() && (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_')) {
      ++pos;
    }
    if (pos == start) fail("select parameter", s, unexpected(s, pos, "a type name"));
    item.cast = std::string(s.substr(start, pos - start));
    item.kind = SelectItem::Kind::Column;
    return item;
  }
  bool embed_marks = false;
  // Marks may come in any order, as in `orders!inner!fk_name(*)`. The last of inner and left
  // counts, and a second hint is refused.
  while (pos < s.size() && s[pos] == '!') {
    ++pos;
    embed_marks = true;
    const std::string word = read_name(s, pos, "select parameter");
    if (word == "inner") {
      item.inner = true;
    } else if (word == "left") {
      item.inner = false;
    } else if (item.hint.empty()) {
      item.hint = word;
    } else {
      fail("select parameter", s, unexpected(s, pos - word.size(), "\"inner\" or \"left\""));
    }
  }
  if (pos < s.size() && s[pos] == '(') {
    if (depth >= kMaxDepth) fail("select parameter", s, "embedding is nested too deeply");
    ++pos;
    item.kind = SelectItem::Kind::Embed;
    // Empty parentheses leave children empty, which the planner takes as an embed that filters
    // without being output.
    if (pos < s.size() && s[pos] != ')') item.children = select_list(s, pos, depth + 1);
    if (pos >= s.size() || s[pos] != ')') {
      fail("select parameter", s, unexpected(s, pos, "\",\" or \")\""));
    }
    ++pos;
    return item;
  }
  // A hint or join mark has no meaning on a plain column, so parentheses must follow it.
  if (embed_marks) fail("select parameter", s, unexpected(s, pos, "\"(\""));
  item.kind = SelectItem::Kind::Column;
  return item;
}

// Reads fields until one is not followed by a comma, and leaves pos there. The caller decides what
// may come next: ")" inside an embed, the end of the text at the top.
std::vector<SelectItem> select_list(std::string_view s, size_t& pos, int depth) {
  std::vector<SelectItem> items;
  while (true) {
    // Also catches a trailing comma: in "a," the loop comes back with pos at the end.
    if (pos >= s.size()) fail("select parameter", s, unexpected(s, pos, "a field"));
    items.push_back(select_item(s, pos, depth));
    if (pos < s.size() && s[pos] == ',') {
      ++pos;
      continue;
    }
    return items;
  }
}

// Removes the prefix and returns true if the text starts with it; otherwise the text is left as it
// was.
bool take(std::string_view& s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

/// A value inside a logic tree or an `in` list: bare, or double-quoted with \" and \\ escapes.
std::string unquote(std::string_view v) {
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::string(v);
  std::string out;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    // A backslash is dropped just before a quote or another backslash and is kept elsewhere. The
    // bound on i keeps the closing quote from being read as an escaped character.
    if (v[i] == '\\' && i + 2 < v.size() && (v[i + 1] == '"' || v[i + 1] == '\\')) ++i;
    out += v[i];
  }
  return out;
}

/// Splits on commas outside double quotes and parentheses.
std::vector<std::string_view> split_top(std::string_view s, const char* what,
                                        std::string_view whole) {
  // For "a.eq.1,or(b.eq.2,c.eq.3)" this gives two parts, since the second comma sits at depth 1.
  // The parts are views into s, empty ones are kept, and whole is used for error messages.
  std::vector<std::string_view> parts;
  int depth = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quoted) {
      // Skipping the character after a backslash keeps \" from ending the quoted value.
      if (c == '\\' && i + 1 < s.size()) {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
      continue;
    }
    // A quote opens a quoted value only where a value starts; elsewhere it is a plain character.
    if (c == '"' && (i == 0 || s[i - 1] == ',' || s[i - 1] == '(' || s[i - 1] == '.')) {
      quoted = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth < 0) fail(what, whole, "unbalanced parentheses");
    } else if (c == ',' && depth == 0) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  if (quoted) fail(what, whole, "unterminated quoted value");
  if (depth != 0) fail(what, whole, "unbalanced parentheses");
  parts.push_back(s.substr(start));
  return parts;
}

std::vector<std::string> in_list(std::string_view v, const char* what, std::string_view whole) {
  if (v.size() < 2 || v.front() != '(' || v.back() != ')') {
    fail(what, whole, "an \"in\" list is written as (a,b,c)");
  }
  std::vector<std::string> list;
  const std::string_view inner = v.substr(1, v.size() - 2);
  // Without this return, "()" would become a list of one empty string, because split_top yields
  // one part for empty text.
  if (inner.empty()) return list;
  for (auto part : split_top(inner, what, whole)) list.push_back(unquote(part));
  return list;
}

struct OpName {
  std::string_view name;
  FilterOp op;
};
constexpr OpName kOps[] = {
    {"eq", FilterOp::Eq},     {"neq", FilterOp::Neq},     {"gte", FilterOp::Gte},
    {"gt", FilterOp::Gt},     {"lte", FilterOp::Lte},     {"lt", FilterOp::Lt},
    {"like", FilterOp::Like}, {"ilike", FilterOp::Ilike}, {"is", FilterOp::Is},
    {"in", FilterOp::In},     {"cs", FilterOp::Cs},       {"cd", FilterOp::Cd}};

Condition condition(const std::string& column, std::string_view text, bool in_tree,
                    std::string_view whole) {
  const char* what = in_tree ? "logic tree" : "filter";
  Condition c;
  c.column = column;
  std::string_view rest = text;
  // Negation comes before the operator, as in "not.eq.5".
  if (take(rest, "not.")) c.negated = true;
  // Splitting at the first dot leaves later dots in the value: "eq.1.5" is the operator eq with
  // value "1.5".
  const size_t dot = rest.find('.');
  if (dot == std::string_view::npos) fail(what, whole, "expecting an operator and a value");
  const std::string_view op = rest.substr(0, dot);
  const std::string_view value = rest.substr(dot + 1);
  bool known = false;
  for (const auto& entry : kOps) {
    if (entry.name == op) {
      c.op = entry.op;
      known = true;
      break;
    }
  }
  if (!known) fail(what, whole, "unknown operator \"" + std::string(op) + "\"");
  if (c.op == FilterOp::In) {
    c.list = in_list(value, what, whole);
  } else {
    // Inside a tree, commas and parentheses separate conditions, so a value containing them has to
    // be quoted. A filter on its own owns the whole text, and its quotes are part of the value.
    c.value = in_tree ? unquote(value) : std::string(value);
  }
  // The words are matched in lower case as written. The planner relies on "null" and "not_null"
  // when a condition names an embed.
  if (c.op == FilterOp::Is) {
    static constexpr std::string_view kIs[] = {"null", "true", "false", "unknown", "not_null"};
    bool ok = false;
    for (auto word : kIs) ok = ok || c.value == word;
    if (!ok) fail(what, whole, "\"is\" takes null, not_null, true, false or unknown");
  }
  return c;
}

// Parses a parenthesised list of conditions into an and/or node, calling itself for nested groups.
// body starts at the opening parenthesis, and whole is the full text for messages.
LogicNode logic(bool is_or, bool negated, std::string_view body, std::string_view whole,
                int depth) {
  if (depth >= kMaxDepth) fail("logic tree", whole, "nested too deeply");
  if (body.size() < 2 || body.front() != '(' || body.back() != ')') {
    fail("logic tree", whole, "expecting \"(\" ... \")\"");
  }
  LogicNode node;
  node.kind = is_or ? LogicNode::Kind::Or : LogicNode::Kind::And;
  node.negated = negated;
  const std::string_view inner = body.substr(1, body.size() - 2);
  for (std::string_view part : split_top(inner, "logic tree", whole)) {
    if (part.empty()) fail("logic tree", whole, "an empty condition");
    std::string_view rest = part;
    const bool neg = take(rest, "not.");
    if (take(rest, "or(")) {
      // take() has removed the parenthesis along with "or", so the start is moved back by one. In
      // "not.or(a.eq.1,b.eq.2)", 21 characters, rest has 14 left, and 21 - 14 - 1 = 6 is the
      // position of "(".
      node.children.push_back(
          logic(true, neg, part.substr(part.size() - rest.size() - 1), whole, depth + 1));
      continue;
    }
    if (take(rest, "and(")) {
      node.children.push_back(
          logic(false, neg, part.substr(part.size() - rest.size() - 1), whole, depth + 1));
      continue;
    }
    size_t pos = 0;
    // A plain condition is read from the start of part, not from rest. Its negation therefore
    // follows the column, as in "a.not.eq.1", and is handled by condition().
    const std::string column = read_name(part, pos, "logic tree");
    if (pos >= part.size() || part[pos] != '.') {
      fail("logic tree", whole, "expecting a column, an operator and a value");
    }
    LogicNode leaf;
    leaf.leaf = condition(column, part.substr(pos + 1), true, whole);
    node.children.push_back(std::move(leaf));
  }
  return node;
}

// Returns -1 for a character that is not a hex digit, which percent_decode uses as its test.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Decodes in one pass, so "%2B" yields a plus that is not then turned into a space. "%41" becomes
// 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits after it is copied
// unchanged.
std::string percent_decode(std::string_view s, bool plus_is_space) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (plus_is_space && s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 &&
               hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

namespace {
std::string url_decode(std::string_view s) { return percent_decode(s, true); }
}  // namespace

// Splits first and decodes afterwards, so an encoded "&" or "=" stays inside its key or value.
// Order and repeated keys are kept, and empty parts between ampersands are skipped.
std::vector<std::pair<std::string, std::string>> parse_query_string(std::string_view raw) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  while (start <= raw.size()) {
    size_t end = raw.find('&', start);
    if (end == std::string_view::npos) end = raw.size();
    const std::string_view part = raw.substr(start, end - start);
    if (!part.empty()) {
      // The first "=" divides the pair: "a=b=c" is key "a" with value "b=c". A part without one
      // gets an empty value.
      const size_t eq = part.find('=');
      if (eq == std::string_view::npos) {
        pairs.emplace_back(url_decode(part), "");
      } else {
        pairs.emplace_back(url_decode(part.substr(0, eq)), url_decode(part.substr(eq + 1)));
      }
    }
    start = end + 1;
  }
  return pairs;
}

std::vector<SelectItem> parse_select(std::string_view text) {
  // No select means all columns.
  if (text.empty()) return {SelectItem{SelectItem::Kind::Star}};
  size_t pos = 0;
  auto items = select_list(text, pos, 0);
  // select_list stops quietly at a character it cannot use, such as the stray ")" in "a)", so
  // leftovers are refused here.
  if (pos != text.size()) fail("select parameter", text, unexpected(text, pos, "\",\""));
  return items;
}

Condition parse_condition(const std::string& column, std::string_view text) {
  return condition(column, text, false, text);
}

LogicNode parse_logic(bool is_or, bool negated, std::string_view text) {
  return logic(is_or, negated, text, text, 0);
}

// Reads terms such as "age.desc.nullslast,name". Modifiers may come in any order, and a later one
// overrides an earlier one of its kind. Empty text and a trailing comma are refused by read_name.
std::vector<OrderTerm> parse_order(std::string_view text) {
  std::vector<OrderTerm> terms;
  size_t pos = 0;
  while (true) {
    OrderTerm term;
    term.column = read_name(text, pos, "order");
    while (pos < text.size() && text[pos] == '.') {
      ++pos;
      const size_t start = pos;
      while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) ++pos;
      const std::string_view word = text.substr(start, pos - start);
      if (word == "asc") {
        term.descending = false;
      } else if (word == "desc") {
        term.descending = true;
      } else if (word == "nullsfirst") {
        term.nulls_first = true;
      } else if (word == "nullslast") {
        term.nulls_first = false;
      } else {
        fail("order", text, unexpected(text, start, "asc, desc, nullsfirst or nullslast"));
      }
    }
    terms.push_back(std::move(term));
    if (pos == text.size()) return terms;
    if (text[pos] != ',') fail("order", text, unexpected(text, pos, "\",\""));
    ++pos;
  }
}

// The list has at least one name; empty text and a trailing comma fail in read_name.
std::vector<std::string> parse_name_list(std::string_view text, const char* what) {
  std::vector<std::string> names;
  size_t pos = 0;
  while (true) {
    names.push_back(read_name(text, pos, what));
    if (pos == text.size()) return names;
    if (text[pos] != ',') fail(what, text, unexpected(text, pos, "\",\""));
    ++pos;
  }
}

long long parse_non_negative(std::string_view text, const char* what) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing end with the end of the text refuses trailing characters, as in "12x", and ec covers
  // both missing digits and numbers too large for long long. from_chars accepts neither leading
  // spaces nor a plus sign.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
    fail(what, text, "expecting a whole number of zero or more");
  }
  return value;
}

}  // namespace corralix::cloud::rest
