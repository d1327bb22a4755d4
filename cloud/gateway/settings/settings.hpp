#pragma once
// The gateway's settings: `settings.json` in the data folder, then command-line flags on top.
// Secrets (the SMTP password, the model service key, a database password) are accepted only
// from the file, never from the command line.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace corralix::cloud {

struct SmtpSettings {
  std::string url;  // smtp://host:port or smtps://host:port; empty: outbox only
  std::string user;
  std::string password;
  std::string from = "Corralix <no-reply@corralix.local>";
};

struct Settings {
  std::filesystem::path data_dir;
  std::string listen_host = "127.0.0.1";
  int listen_port = 54321;   // 0: a free port
  std::string database_url;  // empty: the gateway's own cluster in data_dir/postgres
  std::string public_url;    // base of links in mails; empty: http://listen_host:listen_port
  std::string pairing_url;   // the web edition, where pairing invitations lead (?pair=CODE)
  std::string site_url;      // where mail links lead when no allowed redirect was asked for
  std::vector<std::string> redirect_urls;  // further allowed link targets (prefixes)
  std::vector<std::string> allowed_origins = {"corralix://localhost", "http://localhost:*",
                                              "http://127.0.0.1:*"};
  // The public client key the page is built with (its local default); empty: a token made
  // from the installation secret.
  std::string anon_key = "corralix-local-public-key";
  SmtpSettings smtp;
  // The veterinary assistant's model service: a chat-completions endpoint, its model, its key
  // (file only), how long one answer may take, and questions one user may ask in a minute.
  std::string model_service_url;
  std::string model_service_key;
  std::string model_service_model = "llama-3.3-70b-versatile";
  int model_service_timeout_seconds = 60;
  int vet_chat_requests_per_minute = 20;
  long long max_rows = 0;  // 0: no cap
  bool email_confirmation = false;
  int access_token_seconds = 3600;
  int pool_size = 16;
  // Database connections one caller (a user, or a client address for anonymous calls) may use
  // at once; its further requests wait for its own, never for others' (0: the whole pool).
  int db_work_per_caller = 4;
  // Seconds a request may wait for its caller's turn at the database before it answers 503.
  int db_queue_seconds = 10;
  // The longest one statement of a page request may run, per role, in milliseconds (0: no
  // limit). The service role (the gateway's own work) has none.
  int statement_timeout_anon_ms = 5000;
  int statement_timeout_authenticated_ms = 15000;
  // Long jobs (a restore's apply) that run at once, each on a connection of its own beside the
  // pool; further ones wait their turn, one per caller.
  int backup_jobs = 2;
  // Sign-ups, sign-ins and mail requests one client address may make in a minute.
  int auth_requests_per_client = 300;
  // Team invitations one account may send in an hour (0: no limit).
  int invites_per_account_hour = 20;
  // Connections held open at once, in all and from one client address.
  int max_connections = 10000;
  int max_connections_per_client = 128;
  // Seconds a request's line and headers may take to arrive once it has begun; its body (and
  // the answer) get as long again plus a second for every 16 KiB.
  int request_head_seconds = 20;
  std::vector<std::filesystem::path> extra_migrations;  // applied after the built-in ones
  // False only for a throwaway instance: its own cluster skips every flush to disk, since the
  // folder is removed when it stops.
  bool durable = true;
};

struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads data_dir/settings.json when it exists (a missing file means defaults).
void load_settings_file(Settings& settings, const std::filesystem::path& file);

// Applies flags (argv without the program name). Returns the arguments it did not know as
// settings (e.g. --throwaway), for the caller. Throws SettingsError on a bad value.
std::vector<std::string> apply_flags(Settings& settings, const std::vector<std::string>& args);

// Whether an Origin header value is allowed ("http://localhost:*" matches any port).
bool origin_allowed(const Settings& settings, const std::string& origin);

// The statement time-out of `role` in milliseconds; 0 for none.
int statement_timeout_ms(const Settings& settings, const std::string& role);

std::string effective_public_url(const Settings& settings, int bound_port);

}  // namespace corralix::cloud
