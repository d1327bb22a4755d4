// corralix-cloud: the local stand-in for the hosted database service.
//
//   corralix-cloud --data-dir DIR [--listen HOST:PORT] [flags]
//   corralix-cloud --throwaway [--port N] [flags]
//
// --throwaway starts a fresh instance in a new temporary folder (on a free port unless --port
// is given), prints one JSON line {"url", "anon_key", "data_dir", "outbox", "db"} on stdout,
// and removes the folder when stopped with SIGTERM or SIGINT.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/instance.hpp"
#include "base/log.hpp"
#include "db/malloc_tuning.hpp"

namespace {

// Printed by --help and appended to the errors for an unknown option and a missing data folder.
// Defaults are written out as plain text here, so a changed default needs this text changed too.
constexpr const char* kUsage = R"(usage: corralix-cloud --data-dir DIR [options]
       corralix-cloud --throwaway [options]

options (they override DIR/settings.json):
  --listen HOST:PORT         address to serve on (default 127.0.0.1:54321)
  --port N                   port only (0: a free one)
  --database-url URL         use this PostgreSQL server instead of an own cluster in DIR
                             (no password here: use settings.json or ~/.pgpass)
  --public-url URL           base of links in mails
  --site-url URL             where mail links lead by default
  --pairing-url URL          the web edition, where device pairing links lead
  --redirect-url URL         a further allowed link target (repeatable)
  --allowed-origin ORIGIN    a further allowed page origin (repeatable; http://host:* for any port)
  --anon-key KEY             the public client key (default: the page's own default,
                             corralix-local-public-key; "" makes one from the secret)
  --smtp-url URL             also deliver mail through this SMTP server
  --smtp-from ADDRESS        sender of mails
  --model-service-url URL    the model service of the veterinary assistant (a chat-completions
                             address; its key goes in settings.json as model_service_key)
  --model-service-model NAME the model it asks (default llama-3.3-70b-versatile)
  --model-service-timeout-seconds N  longest wait for one answer (default 60)
  --vet-chat-requests-per-minute N   questions one user may ask in a minute (default 20)
  --max-rows N               most rows one request may return (0: no cap)
  --email-confirmation on|off  require confirming the address before signing in (default off)
  --max-connections N        connections held open at once (default 10000; waiting ones cost
                             no thread)
  --max-connections-per-client N  connections one client address may hold (default 128; an
                             IPv6 client counts by its /64 network)
  --db-work-per-caller N     database connections one user (or client address, for anonymous
                             calls) may use at once; its further requests queue behind its own
                             (default 4; 0: the whole pool)
  --db-queue-seconds N       longest wait for that turn before a request answers 503 (default 10)
  --statement-timeout-anon-ms N, --statement-timeout-authenticated-ms N
                             longest run of one statement of a page request (default 5000 and
                             15000; past it the request answers 504)
  --request-head-seconds N   time a request's headers may take to arrive (default 20; its body
                             gets as long again plus a second per 16 KiB)
  --backup-jobs N            long jobs (a restore's apply) that run at once, each on a database
                             connection of its own beside the pool; others wait their turn
                             (default 2)
  --extra-migrations DIR     apply this folder's NNNN_name.sql files after the built-in ones
  --throwaway                fresh instance in a temporary folder; prints its address and key
)";

}  // namespace

// Runs in three stages: process-wide setup, then settings, then the instance until a stop signal.
// The exit code tells where it ended: 2 for bad settings, 1 when the instance failed, 0 after a
// normal stop or --help.
int main(int argc, char** argv) {
  using namespace corralix::cloud;
  db::tune_own_malloc();
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help wins wherever it stands among the arguments, and returns before any file or folder is
  // touched.
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  // Signals are taken by one thread, so the others never run inside a handler.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // A new thread inherits the mask of the one that starts it, so this must come before the
  // instance and its threads. A signal that arrives during startup stays pending until the waiter
  // calls sigwait.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  // Idle connections cost a descriptor each: take every one the system allows this process.
  rlimit files{};
  // The soft limit may be raised up to the hard one without special rights. If either call fails,
  // the process goes on with the limit it has.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // Filled in layers, each one overriding the last: built-in defaults, then settings.json, then
  // the flags. A throwaway run reads no settings file and has its data folder and durability set
  // once more after the flags.
  Settings settings;
  bool throwaway = false;
  std::filesystem::path temp_dir;
  try {
    // The data folder is needed first, to read its settings file under the flags.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
      // The last --data-dir with a value after it wins.
      if (args[i] == "--data-dir") settings.data_dir = args[i + 1];
    }
    for (const auto& a : args) throwaway = throwaway || a == "--throwaway";
    if (throwaway) {
      char tmpl[] = "/tmp/corralix-cloud-XXXXXX";
      // mkdtemp replaces the X's in tmpl with the name it made and opens the folder to this user
      // only.
      if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a temporary folder");
      temp_dir = tmpl;
      settings.data_dir = temp_dir;
      // Set before the flags are applied, so that --port can still replace it.
      settings.listen_port = 0;
    } else if (!settings.data_dir.empty()) {
      const auto file = settings.data_dir / "settings.json";
      load_settings_file(settings, file);
      struct stat st {};
      // 077 covers the group's and others' permission bits: mode 0644 leaves 044 and warns, 0600
      // leaves 0 and does not. It is only a warning, and startup goes on.
      if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        log_event("warn",
                  "settings.json can be read by other users and may hold passwords; "
                  "make it private (chmod 600)");
      }
    }
    for (const auto& unknown : apply_flags(settings, args)) {
      // --throwaway is handled in this function, so it is let through when apply_flags hands it
      // back as unknown.
      if (unknown != "--throwaway")
        throw SettingsError("unknown option " + unknown + "\n" + kUsage);
    }
    // Repeated after the flags because a --data-dir among them would otherwise move the instance
    // out of the folder that is removed at the end. Durability is given up since the data goes
    // away with that folder.
    if (throwaway) {
      settings.data_dir = temp_dir;
      settings.durable = false;
    }
    if (settings.data_dir.empty())
      throw SettingsError(std::string("--data-dir is required\n") + kUsage);
  } catch (const std::exception& e) {
    std::cerr << "corralix-cloud: " << e.what() << "\n";
    return 2;
  }

  int rc = 0;
  try {
    auto instance = Instance::start(settings);
    if (throwaway) {
      // Printed only after start has returned, when the port is chosen and the keys exist. It also
      // carries the process id, so that the caller knows whom to signal.
      const nlohmann::json line = {{"url", instance->gateway().public_url},
                                   {"anon_key", instance->gateway().anon_key},
                                   {"data_dir", temp_dir.string()},
                                   {"outbox", (temp_dir / "outbox").string()},
                                   {"db", instance->conninfo()},
                                   {"pid", static_cast<long>(getpid())}};
      // endl flushes, without which a caller reading through a pipe could wait for the line while
      // the server runs.
      std::cout << line.dump() << std::endl;
    }
    // The one place that takes SIGINT and SIGTERM. It stops the instance from an ordinary thread,
    // where locks and logging are allowed, and that makes run() return below.
    std::thread waiter([&] {
      int sig = 0;
      sigwait(&stop_signals, &sig);
      log_event("info", "stopping", {{"signal", sig}});
      instance->stop();
    });
    instance->run();
    // run() also returns if the listening socket fails; make the waiter finish either way.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter uses instance by reference, so it must have ended before the reset.
    waiter.join();
    // The instance goes before its folder is removed, so nothing of it still works on files that
    // are being deleted.
    instance.reset();
  } catch (const std::exception& e) {
    log_event("error", "corralix-cloud could not start", {{"error", e.what()}});
    std::cerr << "corralix-cloud: " << e.what() << "\n";
    rc = 1;
  }
  if (!temp_dir.empty()) {
    // With an error code a failed removal does not throw and leaves the exit code as it is.
    std::error_code ec;
    std::filesystem::remove_all(temp_dir, ec);
  }
  return rc;
}
