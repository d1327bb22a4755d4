/*
 * Fills a Settings from a JSON file and from command-line arguments, then answers questions about
 * the result: which origins may call, how long a role's statement may run, which public address to
 * show. Both sources write straight into the same struct and the last write wins, so the file must
 * be loaded before the flags are applied. Bad values from either source surface as SettingsError.
 */
#include "settings/settings.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace corralix::cloud {

namespace {

using nlohmann::json;

// Copies one key into `out`. A missing or null key leaves `out` untouched, which is how the
// defaults in Settings survive a partial file. A list in the file replaces the default list as a
// whole, unlike the list flags, which append.
template <typename T>
void read(const json& j, const char* key, T& out) {
  if (!j.contains(key) || j[key].is_null()) return;
  try {
    out = j[key].get<T>();
  } catch (const json::exception&) {
    throw SettingsError(std::string("settings.json: '") + key + "' has the wrong type");
  }
}

int parse_port(const std::string& text) {
  try {
    std::size_t used = 0;
    const int port = std::stoi(text, &used);
    // stoi stops at the first character that is not part of a number, so `used` must reach the
    // end: "80x" parses as 80 with used 2 of 3 and is refused. Empty or overflowing text throws
    // inside stoi and ends in the same error below. Port 0 is allowed.
    if (used == text.size() && port >= 0 && port <= 65535) return port;
  } catch (...) {
  }
  throw SettingsError("not a port number: " + text);
}

// Works like parse_port, but with int's own maximum as the upper limit, and the error names the
// flag. Zero passes, as several settings use it for "no limit".
int parse_count(const std::string& flag, const std::string& text) {
  try {
    std::size_t used = 0;
    const int n = std::stoi(text, &used);
    if (used == text.size() && n >= 0) return n;
  } catch (...) {
  }
  throw SettingsError(flag + " wants a whole number, got " + text);
}

// Recognises both forms of a connection string, the URL and the `key=value` list.
bool url_has_password(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme != std::string::npos) {
    const std::size_t at = url.find('@', scheme);
    const std::size_t slash = url.find('/', scheme + 3);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
      return url.substr(scheme + 3, at - scheme - 3).find(':') != std::string::npos;
    }
  }
  // Reached by `key=value` strings and by URLs without user details, where the password may still
  // be a query parameter.
  return url.find("password=") != std::string::npos;
}

}  // namespace

void load_settings_file(Settings& s, const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return;
  json j;
  try {
    j = json::parse(in);
  } catch (const json::exception& e) {
    throw SettingsError(file.string() + " is not valid JSON: " + e.what());
  }
  if (!j.is_object()) throw SettingsError(file.string() + " must hold a JSON object");
  std::string listen;
  read(j, "listen", listen);
  // The combined HOST:PORT text goes through the flag parser, so file and command line share one
  // set of rules for splitting it and checking the port.
  if (!listen.empty()) apply_flags(s, {"--listen", listen});
  read(j, "database_url", s.database_url);
  read(j, "public_url", s.public_url);
  read(j, "site_url", s.site_url);
  read(j, "pairing_url", s.pairing_url);
  read(j, "redirect_urls", s.redirect_urls);
  read(j, "allowed_origins", s.allowed_origins);
  read(j, "anon_key", s.anon_key);
  read(j, "model_service_url", s.model_service_url);
  read(j, "model_service_key", s.model_service_key);
  read(j, "model_service_model", s.model_service_model);
  read(j, "model_service_timeout_seconds", s.model_service_timeout_seconds);
  read(j, "vet_chat_requests_per_minute", s.vet_chat_requests_per_minute);
  read(j, "max_rows", s.max_rows);
  read(j, "email_confirmation", s.email_confirmation);
  read(j, "access_token_seconds", s.access_token_seconds);
  read(j, "pool_size", s.pool_size);
  read(j, "db_work_per_caller", s.db_work_per_caller);
  read(j, "db_queue_seconds", s.db_queue_seconds);
  read(j, "statement_timeout_anon_ms", s.statement_timeout_anon_ms);
  read(j, "statement_timeout_authenticated_ms", s.statement_timeout_authenticated_ms);
  read(j, "auth_requests_per_client", s.auth_requests_per_client);
  read(j, "invites_per_account_hour", s.invites_per_account_hour);
  read(j, "max_connections", s.max_connections);
  read(j, "max_connections_per_client", s.max_connections_per_client);
  read(j, "request_head_seconds", s.request_head_seconds);
  read(j, "backup_jobs", s.backup_jobs);
  // Mail settings sit in a nested object; its keys are read by the same rules as the top level, so
  // an absent one keeps its default.
  if (j.contains("smtp") && j["smtp"].is_object()) {
    const json& m = j["smtp"];
    read(m, "url", s.smtp.url);
    read(m, "user", s.smtp.user);
    read(m, "password", s.smtp.password);
    read(m, "from", s.smtp.from);
  }
}

// Arguments are applied from left to right, so a repeated flag keeps its last value, while
// --redirect-url, --allowed-origin and --extra-migrations add to the lists already there. A throw
// leaves the changes made up to that point in `s`.
std::vector<std::string> apply_flags(Settings& s, const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Takes the next argument and moves `i` past it, so the loop does not read the value as a
    // flag. Call it once per value. `flag` still refers to the original argument, which keeps
    // error texts right after the move.
    const auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw SettingsError(flag + " needs a value");
      return args[++i];
    };
    if (flag == "--data-dir") {
      s.data_dir = value();
    } else if (flag == "--listen") {
      const std::string v = value();
      // The last colon separates the port, since an IPv6 host has colons of its own. "[::1]:8000"
      // splits into "[::1]" and 8000, and the brackets are then dropped to leave "::1";
      // effective_public_url puts them back.
      const std::size_t colon = v.rfind(':');
      if (colon == std::string::npos) throw SettingsError("--listen wants HOST:PORT, got " + v);
      s.listen_host = v.substr(0, colon);
      if (s.listen_host.size() > 2 && s.listen_host.front() == '[') {
        s.listen_host = s.listen_host.substr(1, s.listen_host.size() - 2);
      }
      s.listen_port = parse_port(v.substr(colon + 1));
    } else if (flag == "--port") {
      s.listen_port = parse_port(value());
    } else if (flag == "--database-url") {
      s.database_url = value();
      // This check belongs to the flag alone: load_settings_file assigns the field directly, so a
      // password in the file is accepted.
      if (url_has_password(s.database_url)) {
        throw SettingsError(
            "--database-url must not carry a password (command lines are visible to every "
            "user); put it in settings.json or ~/.pgpass");
      }
    } else if (flag == "--public-url") {
      s.public_url = value();
    } else if (flag == "--site-url") {
      s.site_url = value();
    } else if (flag == "--pairing-url") {
      s.pairing_url = value();
    } else if (flag == "--redirect-url") {
      s.redirect_urls.push_back(value());
    } else if (flag == "--allowed-origin") {
      s.allowed_origins.push_back(value());
    } else if (flag == "--anon-key") {
      s.anon_key = value();
    } else if (flag == "--smtp-url") {
      s.smtp.url = value();
    } else if (flag == "--smtp-from") {
      s.smtp.from = value();
    } else if (flag == "--model-service-url") {
      s.model_service_url = value();
    } else if (flag == "--model-service-model") {
      s.model_service_model = value();
    } else if (flag == "--model-service-timeout-seconds") {
      s.model_service_timeout_seconds = parse_count(flag, value());
    } else if (flag == "--vet-chat-requests-per-minute") {
      s.vet_chat_requests_per_minute = parse_count(flag, value());
    } else if (flag == "--max-rows") {
      try {
        s.max_rows = std::stoll(value());
      } catch (...) {
        throw SettingsError("--max-rows wants a number");
      }
    } else if (flag == "--statement-timeout-anon-ms") {
      s.statement_timeout_anon_ms = parse_count(flag, value());
    } else if (flag == "--statement-timeout-authenticated-ms") {
      s.statement_timeout_authenticated_ms = parse_count(flag, value());
    } else if (flag == "--auth-requests-per-client") {
      s.auth_requests_per_client = parse_count(flag, value());
    } else if (flag == "--invites-per-account-hour") {
      s.invites_per_account_hour = parse_count(flag, value());
    } else if (flag == "--db-work-per-caller") {
      s.db_work_per_caller = parse_count(flag, value());
    } else if (flag == "--db-queue-seconds") {
      s.db_queue_seconds = parse_count(flag, value());
    } else if (flag == "--max-connections") {
      s.max_connections = parse_count(flag, value());
    } else if (flag == "--max-connections-per-client") {
      s.max_connections_per_client = parse_count(flag, value());
    } else if (flag == "--request-head-seconds") {
      s.request_head_seconds = parse_count(flag, value());
    } else if (flag == "--backup-jobs") {
      s.backup_jobs = parse_count(flag, value());
    } else if (flag == "--email-confirmation") {
      const std::string v = value();
      if (v != "on" && v != "off") throw SettingsError("--email-confirmation wants on or off");
      s.email_confirmation = v == "on";
    } else if (flag == "--extra-migrations") {
      s.extra_migrations.emplace_back(value());
    } else {
      // The value after an unknown flag is examined as an argument of its own in the next round,
      // and is returned here too unless it is itself a known flag.
      rest.push_back(flag);
    }
  }
  return rest;
}

bool origin_allowed(const Settings& s, const std::string& origin) {
  for (const auto& allowed : s.allowed_origins) {
    if (allowed == "*" || allowed == origin) return true;
    if (allowed.size() > 2 && allowed.compare(allowed.size() - 2, 2, ":*") == 0) {
      const std::string base = allowed.substr(0, allowed.size() - 1);  // "http://localhost:"
      if (origin.rfind(base, 0) == 0) {
        const std::string port = origin.substr(base.size());
        if (!port.empty() && port.size() <= 5 &&
            port.find_first_not_of("0123456789") == std::string::npos) {
          return true;
        }
      }
    }
  }
  return false;
}

int statement_timeout_ms(const Settings& s, const std::string& role) {
  // A number from the file has no lower bound, unlike one from a flag, so a negative value is
  // raised to 0, meaning no limit.
  if (role == "anon") return std::max(0, s.statement_timeout_anon_ms);
  if (role == "authenticated") return std::max(0, s.statement_timeout_authenticated_ms);
  return 0;
}

// A configured address is returned as it stands. Otherwise one is built from the port really
// bound, because listen_port may be 0.
std::string effective_public_url(const Settings& s, int bound_port) {
  if (!s.public_url.empty()) return s.public_url;
  const std::string host = s.listen_host.find(':') != std::string::npos
                               ? "[" + s.listen_host + "]"
                               : (s.listen_host == "0.0.0.0" ? "127.0.0.1" : s.listen_host);
  return "http://" + host + ":" + std::to_string(bound_port);
}

}  // namespace corralix::cloud
