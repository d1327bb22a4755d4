/*
 * Builds the policy header in three steps: the configured text is split into directives, script
 * and style hashes are merged into theirs, and the list is joined again with every directive
 * closed by a semicolon.
 */
#include "shell/csp.hpp"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace corralix::shell {

namespace {

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};

std::vector<Directive> parse(std::string_view text) {
  std::vector<Directive> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::istringstream words{std::string(text.substr(start, end - start))};
    Directive d;
    // A part without any word, such as the one after a trailing semicolon, yields no directive.
    if (words >> d.name) {
      for (std::string w; words >> w;) d.sources.push_back(std::move(w));
      out.push_back(std::move(d));
    }
    start = end + 1;
  }
  return out;
}

void add_sources(std::vector<Directive>& directives, std::string_view name,
                 const std::vector<std::string_view>& extra) {
  if (extra.empty()) return;
  auto it = std::find_if(directives.begin(), directives.end(),
                         [&](const Directive& d) { return d.name == name; });
  // A new script-src or style-src replaces the default-src fallback for its kind, which is why
  // 'self' is added below.
  if (it == directives.end()) {
    directives.push_back({std::string(name), {}});
    // push_back may move the vector's storage, so the iterator is taken again.
    it = directives.end() - 1;
  }
  if (std::find(it->sources.begin(), it->sources.end(), "'self'") == it->sources.end())
    it->sources.insert(it->sources.begin(), "'self'");
  for (auto s : extra) it->sources.emplace_back(s);
}

}  // namespace

std::string header_policy(std::string_view configured, std::span<const CspHash> global_hashes,
                          std::span<const CspHash> page_hashes) {
  auto directives = parse(configured);
  std::vector<std::string_view> scripts, styles;
  // Global hashes come before page hashes within each kind, since both lists are walked in this
  // order.
  for (auto list : {global_hashes, page_hashes})
    for (const auto& h : list)
      (h.kind == CspHash::Kind::Script ? scripts : styles).push_back(h.value);
  add_sources(directives, "script-src", scripts);
  add_sources(directives, "style-src", styles);

  std::string out;
  for (const auto& d : directives) {
    if (!out.empty()) out += ' ';
    out += d.name;
    for (const auto& s : d.sources) out += ' ' + s;
    out += ';';
  }
  return out;
}

}  // namespace corralix::shell
