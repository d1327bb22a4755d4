#include "app/instance.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "auth/email_skeletons.hpp"
#include "auth/installation_secret.hpp"
#include "base/jwt.hpp"
#include "base/log.hpp"
#include "db/migrations.hpp"
#include "functions/registry.hpp"

namespace corralix::cloud {

namespace fs = std::filesystem;

namespace {

void apply_all(PGconn* conn, const Settings& settings) {
  auto schema = db::apply_schema(conn, db::builtin_migrations(), db::builtin_definitions());
  auto applied = schema.migrations;
  for (const auto& dir : settings.extra_migrations) {
    auto more = db::apply_migrations(conn, db::read_migrations(dir));
    applied.insert(applied.end(), more.begin(), more.end());
  }
  for (const auto& name : applied) log_event("info", "migration applied", {{"name", name}});
  for (const auto& name : schema.definitions)
    log_event("info", "definition applied", {{"name", name}});
}

// Work the database does by the clock rather than on request: the weaning statuses move with
// the date, farms whose 30 days in the trash ran out are removed, and so are restore jobs whose
// client went quiet long ago. Run at start and every
// hour; each job fails alone, is logged and is tried again next time.
void run_clock_jobs(PGconn* conn) {
  for (const char* job :
       {"SELECT public.weaning_refresh_statuses()", "SELECT public.purge_expired_haciendas()",
        "SELECT public.backup_jobs_expire()"}) {
    try {
      db::exec(conn, job);
    } catch (const std::exception& e) {
      log_event("warn", "clock job failed", {{"job", job}, {"error", e.what()}});
    }
  }
}

}  // namespace

std::unique_ptr<Instance> Instance::start(Settings settings, functions::Registry extra) {
  if (settings.data_dir.empty()) throw std::runtime_error("a data folder is required (--data-dir)");
  std::unique_ptr<Instance> self(new Instance());
  Gateway& g = self->gateway_;
  const fs::path data = fs::absolute(settings.data_dir);
  if (settings.database_url.empty() && geteuid() == 0) {
    // Every folder above must let other users pass, or PostgreSQL cannot reach its files.
    for (fs::path p = data.parent_path(); !p.empty(); p = p.parent_path()) {
      struct stat st {};
      if (::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IXOTH) == 0) {
        throw std::runtime_error(
            "the database server runs as the postgres user, which cannot enter " + p.string() +
            "; choose a data folder elsewhere, such as /var/lib/corralix-cloud");
      }
      if (p == p.parent_path()) break;
    }
  }
  fs::create_directories(data);
  if (settings.database_url.empty() && geteuid() == 0) {
    // The database server runs as `postgres` and must pass through this folder to its own.
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::replace);
  }
  g.settings = settings;

  g.secret = auth::load_or_create_secret(data / "jwt-secret");
  g.service_key = auth::make_service_key(g.secret);
  // The public client key is public by nature (every page carries it); it only stands for
  // the role anon. Without a setting, one is made from the installation secret.
  g.anon_key = settings.anon_key.empty() ? auth::make_anon_key(g.secret) : settings.anon_key;

  if (settings.database_url.empty()) {
    self->cluster_ = db::PgCluster::start({.dir = data / "postgres", .durable = settings.durable});
    auto admin = db::connect(self->cluster_->conninfo());
    auto exists = db::exec(admin.get(), "SELECT 1 FROM pg_database WHERE datname = 'corralix'");
    if (db::rows(exists.get()) == 0) db::exec(admin.get(), "CREATE DATABASE corralix");
    self->conninfo_ = self->cluster_->conninfo("corralix");
  } else {
    self->conninfo_ = settings.database_url;
  }
  {
    auto conn = db::connect(self->conninfo_);
    apply_all(conn.get(), settings);
    auth::fill_email_skeletons(conn.get());
    run_clock_jobs(conn.get());
    g.rest.reload(conn.get());
  }

  g.pool = std::make_unique<db::Pool>(
      self->conninfo_, static_cast<std::size_t>(std::max(1, settings.pool_size)),
      static_cast<std::size_t>(std::max(0, settings.db_work_per_caller)),
      std::chrono::seconds(std::max(1, settings.db_queue_seconds)), db::LongWork::lowered_if_heavy);
  g.hashing = std::make_unique<HashingQueue>(
      HashingQueue::Limits{HashingQueue::threads_for_this_machine(), 64, 8});
  // One job per caller at a time; a job waits its turn as long as its client stays. Jobs run
  // long: at a lower priority than the pool's requests.
  g.job_pool = std::make_unique<db::Pool>(
      self->conninfo_, static_cast<std::size_t>(std::max(1, settings.backup_jobs)), 1,
      std::chrono::hours(1), db::LongWork::lowered);
  g.mailer = std::make_unique<mail::Mailer>(data / "outbox", settings.smtp,
                                            [](const std::string& m) { log_event("warn", m); });
  g.storage_dir = data / "storage";
  fs::create_directories(g.storage_dir);
  // Farm documents and mails with sign-in links are for the gateway's user only.
  for (const auto& private_dir : {g.storage_dir, data / "outbox"}) {
    fs::permissions(private_dir, fs::perms::owner_all, fs::perm_options::replace);
  }
  g.functions = functions::builtin_functions();
  for (auto& [name, fn] : extra) g.functions[name] = fn;

  http::Limits limits;
  limits.max_connections = static_cast<std::size_t>(std::max(1, settings.max_connections));
  limits.max_connections_per_client =
      static_cast<std::size_t>(std::max(1, settings.max_connections_per_client));
  limits.head_seconds = std::max(1, settings.request_head_seconds);
  try {
    limits.trusted_proxies = http::TrustedProxies(settings.trusted_proxies);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(std::string("trusted_proxies: ") + e.what());
  }
  self->server_ = std::make_unique<http::Server>(
      [&g](http::Request& r) { return handle_request(g, r); },
      [&g](const http::Request& r, int status, const std::string& message) {
        return refusal_response(g, r, status, message);
      },
      limits, [&g](const http::Request& head) { return admit_request(g, head); });
  self->port_ = self->server_->listen(settings.listen_host, settings.listen_port);
  g.public_url = effective_public_url(settings, self->port_);
  self->watcher_ = std::thread(&Instance::watch, self.get());
  log_event("info", "corralix-cloud listening",
            {{"url", g.public_url}, {"own_database", self->cluster_ != nullptr}});
  return self;
}

void Instance::run() { server_->run(); }

void Instance::stop() {
  if (stopping_.exchange(true)) return;
  if (server_) server_->stop();
}

Instance::~Instance() {
  stop();
  if (watcher_.joinable()) watcher_.join();
  server_.reset();
  gateway_.job_pool.reset();
  gateway_.pool.reset();
  if (cluster_) cluster_->stop();
}

// Listens for schema changes; keeps the own cluster alive.
void Instance::watch() {
  db::Connection listener;
  bool listener_was_lost = false;
  auto next_clock_jobs = std::chrono::steady_clock::now() + std::chrono::hours(1);
  while (!stopping_) {
    if (listener && std::chrono::steady_clock::now() >= next_clock_jobs) {
      run_clock_jobs(listener.get());
      next_clock_jobs = std::chrono::steady_clock::now() + std::chrono::hours(1);
    }
    if (!listener || PQstatus(listener.get()) != CONNECTION_OK) {
      listener_was_lost = listener_was_lost || listener != nullptr;
      listener.reset();
      try {
        if (cluster_ && cluster_->restart_if_exited()) {
          log_event("warn", "the database server had stopped; started it again");
        }
        // The server may have restarted: sessions of its old life must not serve requests.
        if (listener_was_lost) {
          gateway_.pool->reset();
          gateway_.job_pool->reset();
        }
        listener = db::connect(conninfo_);
        db::exec(listener.get(), "LISTEN pgrst");
        listener_was_lost = false;
        // Whatever changed while we were not listening is read now.
        gateway_.rest.reload(listener.get());
      } catch (const std::exception&) {
        listener.reset();
        for (int i = 0; i < 10 && !stopping_; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        continue;
      }
    }
    // Notifications may already sit in libpq's queue (read along with a reload's results), so
    // look there before waiting on the socket.
    bool reload = false;
    const auto drain = [&] {
      while (PGnotify* n = PQnotifies(listener.get())) {
        const std::string payload = n->extra;
        reload = reload || payload == "reload schema" || payload.empty();
        PQfreemem(n);
      }
    };
    drain();
    if (!reload) {
      pollfd pfd{PQsocket(listener.get()), POLLIN, 0};
      if (poll(&pfd, 1, 200) <= 0) continue;
      if (!PQconsumeInput(listener.get())) {
        listener_was_lost = true;
        listener.reset();
        continue;
      }
      drain();
    }
    if (reload) {
      try {
        gateway_.rest.reload(listener.get());
        log_event("info", "schema cache reloaded");
      } catch (const std::exception& e) {
        log_event("warn", "schema cache reload failed", {{"error", e.what()}});
      }
    }
  }
}

}  // namespace corralix::cloud
