/*
 * Decides whether a page's call may go ahead: judge looks at the command and the calling page,
 * FsScope at file paths, refuse_url at addresses. Each consults denials before allowances and
 * refuses when nothing matches. One wildcard matcher serves them all, with flags for how it treats
 * '/' and letter case. FsScope resolves its folders once, at construction, and each requested path
 * when asked, so that both sides are compared in resolved form.
 */
#include "shell/permissions.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace corralix::shell {

namespace fs = std::filesystem;

namespace {

// Classic wildcard match; `sep_stops` makes `*` unable to cross '/'.
bool wildcard(std::string_view p, std::string_view s, bool sep_stops, bool fold_case) {
  // The casts matter: tolower is undefined for negative values, which a plain char can hold.
  auto eq = [&](char a, char b) {
    if (!fold_case) return a == b;
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  // star is the last '*' seen and mark the text position where its match currently ends. On a
  // mismatch that star takes one more byte and matching resumes after it. For "a*c" on "abcc" the
  // star first takes "b", then "bc", and the final "c" matches.
  std::size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (pi < p.size() && (p[pi] == '?' ? s[si] != '/' || !sep_stops : eq(p[pi], s[si]))) {
      ++pi;
      ++si;
    } else if (star != std::string_view::npos && !(sep_stops && s[mark] == '/')) {
      // Reached only if the star may take s[mark]; with sep_stops a '/' there ends the match.
      // Going back to the latest star is enough, so no recursion is needed.
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The text is used up, so the pattern matches only if nothing but stars was left.
  return pi == p.size();
}

bool grant_matches(const CommandGrant& g, const CallSite& site) {
  if (g.origin == CommandGrant::Origin::Local) {
    if (!site.local_page) return false;
  } else {
    return false;  // no remote page is ever trusted by this program's grants
  }
  // A match in either list is enough; a grant with both lists empty matches no caller.
  for (const auto& w : g.webviews)
    if (label_matches(w, site.webview)) return true;
  for (const auto& w : g.windows)
    if (label_matches(w, site.window)) return true;
  return false;
}

// Patterns are compared with resolved paths, so a folder behind a link must be resolved too: if
// /home/u/dl links to /data/dl, the patterns have to begin with /data/dl. A failed lookup keeps
// the text as given.
std::string canonical_folder(const std::string& folder) {
  if (folder.empty()) return folder;
  std::error_code ec;
  auto c = fs::weakly_canonical(folder, ec);
  return ec ? folder : c.string();
}

std::string replace_vars(std::string pattern, const Folders& f) {
  const std::pair<std::string_view, const std::string*> vars[] = {
      {"$DOWNLOAD", &f.download}, {"$APPLOCALDATA", &f.app_local_data}, {"$CACHE", &f.cache}};
  for (const auto& [name, value] : vars)
    if (pattern.starts_with(name)) return *value + pattern.substr(name.size());
  return pattern;
}

}  // namespace

bool label_matches(std::string_view pattern, std::string_view label) {
  // Here '*' also spans '/', and letter case counts.
  return wildcard(pattern, label, false, false);
}

bool path_matches(std::string_view pattern, std::string_view path) {
  return wildcard(pattern, path, true, true);
}

std::string not_allowed_by_acl(std::string_view name) {
  return "Command " + std::string(name) + " not allowed by ACL";
}

bool judge(const PermissionTable& table, std::string_view name, const CallSite& site) {
  // A denial is matched by origin alone; its window and webview labels are not consulted, so it
  // holds for every window showing such a page.
  if (auto it = table.denied.find(name); it != table.denied.end())
    for (const auto& g : it->second)
      if ((g.origin == CommandGrant::Origin::Local) == site.local_page) return false;
  auto it = table.allowed.find(name);
  // A command missing from the table is refused.
  if (it == table.allowed.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [&](const CommandGrant& g) { return grant_matches(g, site); });
}

FsScope::FsScope(const GlobalScope& scope, Folders folders) : folders_(std::move(folders)) {
  // The folders come first because collect copies their text into the patterns.
  folders_.download = canonical_folder(folders_.download);
  folders_.app_local_data = canonical_folder(folders_.app_local_data);
  folders_.cache = canonical_folder(folders_.cache);
  auto collect = [&](const std::vector<nlohmann::json>& list, std::vector<std::string>& out) {
    // Entries without a text "path" are skipped.
    for (const auto& entry : list)
      if (entry.is_object() && entry.contains("path") && entry["path"].is_string())
        out.push_back(replace_vars(entry["path"].get<std::string>(), folders_));
  };
  collect(scope.allow, allow_);
  collect(scope.deny, deny_);
}

FsScope::Verdict FsScope::admit(std::string_view path, std::optional<std::string_view> base) const {
  Verdict v;
  auto refuse = [&](std::string shown) {
    v.error = "forbidden path: " + shown;
    return v;
  };
  // Bytes a path can never hold; an empty path names nothing.
  if (path.empty() || path.find('\0') != std::string_view::npos) return refuse(std::string(path));
  fs::path p{std::string(path)};
  if (base) {
    const std::string* folder = *base == "AppLocalData" ? &folders_.app_local_data
                                : *base == "Download"   ? &folders_.download
                                : *base == "Cache"      ? &folders_.cache
                                                        : nullptr;
    // A base that is unknown or has no folder is refused even when the path is absolute.
    if (!folder || folder->empty()) return refuse(std::string(path));
    // An absolute path ignores the base but still has to pass the patterns below.
    if (p.is_relative()) p = fs::path(*folder) / p;
  }
  // Without a base, a relative path would depend on the process's working directory.
  if (p.is_relative()) return refuse(std::string(path));

  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(p, ec);
  // A final link whose target does not exist yet is followed too: a write would create its target.
  std::error_code missing;  // a path that does not exist yet is no link
  // The bound of 40 ends the loop even when links keep leading to links.
  for (int hops = 0; !ec && hops < 40 && fs::is_symlink(fs::symlink_status(resolved, missing));
       ++hops) {
    fs::path target = fs::read_symlink(resolved, ec);
    if (ec) break;
    // A relative target counts from the link's own folder; an absolute one replaces that folder.
    resolved = fs::weakly_canonical(resolved.parent_path() / target, ec);
  }
  if (ec) return refuse(p.lexically_normal().string());
  v.path = resolved.string();
  // A trailing separator names the folder itself.
  while (v.path.size() > 1 && v.path.back() == '/') v.path.pop_back();

  // Checked first, so a denial also beats paths added through allow_path.
  for (const auto& d : deny_)
    if (path_matches(d, v.path)) return refuse(v.path);
  bool ok = false;
  for (const auto& a : allow_) ok = ok || path_matches(a, v.path);
  if (!ok) {
    // Only added_ changes after construction, so only it needs the lock. It is looked up by exact
    // path: adding a folder does not admit its contents.
    std::lock_guard lock(mutex_);
    ok = added_.contains(v.path);
  }
  if (!ok) return refuse(v.path);
  v.admitted = true;
  return v;
}

void FsScope::allow_path(const std::string& path) {
  std::error_code ec;
  // Resolved like the paths in admit, whose exact lookup would otherwise miss it, and before
  // locking, so no disk access happens under the mutex.
  auto resolved = fs::weakly_canonical(path, ec);
  std::lock_guard lock(mutex_);
  added_.insert(ec ? path : resolved.string());
}

std::optional<std::string> refuse_url(const GlobalScope& scope, std::string_view url,
                                      std::optional<std::string_view> with) {
  std::string text = "Not allowed to open url " + std::string(url);
  // Naming a program to open with is refused whatever the address.
  if (with) return text + " with " + std::string(*with);
  // Credentials in an address are refused: a link must not carry a password to the browser.
  if (url.starts_with("http://") || url.starts_with("https://")) {
    auto rest = url.substr(url.find("//") + 2);
    auto authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return text;
  }
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return text;
  for (const auto& d : scope.deny)
    if (d.contains("url") && d["url"].is_string() &&
        wildcard(d["url"].get<std::string>(), url, false, false))
      return text;
  // Nothing returned means the address may be opened; otherwise the text is the refusal.
  for (const auto& a : scope.allow)
    if (a.contains("url") && a["url"].is_string() &&
        wildcard(a["url"].get<std::string>(), url, false, false))
      return std::nullopt;
  return text;
}

}  // namespace corralix::shell
