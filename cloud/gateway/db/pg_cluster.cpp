#include "db/pg_cluster.hpp"

#include "db/malloc_tuning.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace corralix::cloud::db {

namespace fs = std::filesystem;

namespace {

struct RunAs {
  bool switch_user = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

RunAs server_user() {
  RunAs who;
  if (geteuid() != 0) return who;
  const passwd* pw = getpwnam("postgres");
  if (!pw)
    throw std::runtime_error(
        "running as root, but there is no 'postgres' user to run PostgreSQL as");
  who.switch_user = true;
  who.uid = pw->pw_uid;
  who.gid = pw->pw_gid;
  return who;
}

fs::path find_bin_dir(const fs::path& wanted) {
  if (!wanted.empty()) return wanted;
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    if (fs::exists(entry.path() / "bin" / "postgres")) found.push_back(entry.path() / "bin");
  }
  if (found.empty()) {
    throw std::runtime_error("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/postgres)");
  }
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return std::stoi(a.parent_path().filename().string()) <
           std::stoi(b.parent_path().filename().string());
  });
  return found.back();
}

void give_to(const fs::path& path, const RunAs& who) {
  if (who.switch_user && chown(path.c_str(), who.uid, who.gid) != 0) {
    throw std::runtime_error("cannot hand " + path.string() +
                             " to the postgres user: " + std::strerror(errno));
  }
}

// Our environment for the server, with our tuning of the C library's memory (malloc_tuning.hpp;
// it halved a 5,000-row list and took a 5,000-row dashboard from 2.4x its plain select to 1.6x).
// A GLIBC_TUNABLES of the caller's own is left as it is.
std::vector<std::string> server_environment() {
  std::vector<std::string> env;
  bool tuned = false;
  for (char** e = environ; *e; ++e) {
    env.emplace_back(*e);
    tuned = tuned || env.back().starts_with("GLIBC_TUNABLES=");
  }
  if (!tuned) {
    env.push_back(malloc_tunables_entry());
  }
  return env;
}

// Forks and runs argv as the server user; stdout/stderr go to `log`.
pid_t spawn(const std::vector<std::string>& argv, const RunAs& who, const fs::path& log) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Made before the fork: the child may only make async-signal-safe calls.
  const std::vector<std::string> env_text = server_environment();
  std::vector<char*> env;
  for (const auto& e : env_text) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
  if (pid == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    const int null_in = open("/dev/null", O_RDONLY);
    if (null_in >= 0) dup2(null_in, 0);
    setsid();
    if (who.switch_user) {
      if (setgroups(0, nullptr) != 0 || setgid(who.gid) != 0 || setuid(who.uid) != 0) _exit(126);
    }
    // Set after the user switch (which clears it): the server goes down with us.
    prctl(PR_SET_PDEATHSIG, SIGINT);
    if (getppid() != parent) _exit(1);
    execve(args[0], args.data(), env.data());
    _exit(127);
  }
  return pid;
}

std::string read_tail(const fs::path& log) {
  std::ifstream in(log);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

int wait_exit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string random_password() {
  unsigned char bytes[24];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

void init_cluster(const fs::path& bin, const fs::path& dir, const fs::path& data, const RunAs& who,
                  const fs::path& log, bool durable) {
  fs::create_directories(data);
  fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
  give_to(data, who);
  // The superuser's password only guards the TCP port; local socket use is trusted, and the
  // socket folder is private.
  const fs::path pwfile = data.parent_path() / "pwfile.tmp";
  {
    std::ofstream out(pwfile);
    out << random_password() << "\n";
  }
  fs::permissions(pwfile, fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  give_to(pwfile, who);
  std::vector<std::string> argv = {(bin / "initdb").string(),
                                   "-D",
                                   data.string(),
                                   "-U",
                                   "postgres",
                                   "-E",
                                   "UTF8",
                                   "--locale=C.UTF-8",
                                   "--auth-local=trust",
                                   "--auth-host=scram-sha-256",
                                   "--pwfile=" + pwfile.string()};
  if (!durable) argv.emplace_back("--no-sync");
  const int rc = wait_exit(spawn(argv, who, log));
  fs::remove(pwfile);
  if (rc != 0) {
    std::error_code ec;
    fs::remove_all(data, ec);
    throw std::runtime_error("initdb failed in " + dir.string() + ":\n" + read_tail(log));
  }
}

bool accepts(const std::string& conninfo) { return PQping(conninfo.c_str()) == PQPING_OK; }

}  // namespace

int free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("cannot open a socket to find a free port");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    throw std::runtime_error("cannot find a free port on 127.0.0.1");
  }
  close(fd);
  return ntohs(addr.sin_port);
}

std::unique_ptr<PgCluster> PgCluster::start(const ClusterOptions& options) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
  const RunAs who = server_user();
  std::unique_ptr<PgCluster> cluster(new PgCluster());
  cluster->bin_ = find_bin_dir(options.bin_dir);
  cluster->dir_ = fs::absolute(options.dir);
  const fs::path& dir = cluster->dir_;
  fs::create_directories(dir);
  if (who.switch_user) {
    // The postgres user must be able to pass through the folder, not to list it.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::replace);
  }
  const fs::path data = dir / "data";
  const fs::path log = dir / "postgres.log";
  { std::ofstream touch(log, std::ios::app); }
  give_to(log, who);
  if (!fs::exists(data / "PG_VERSION"))
    init_cluster(cluster->bin_, dir, data, who, log, options.durable);

  // Unix socket paths are limited to about 100 bytes; deep folders use one under /tmp.
  fs::path run = dir / "run";
  if (run.string().size() > 80) {
    char tmpl[] = "/tmp/corralix-pg-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a socket folder under /tmp");
    run = tmpl;
    cluster->own_socket_dir_ = true;
  }
  fs::create_directories(run);
  fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
  give_to(run, who);
  cluster->socket_dir_ = run;
  cluster->port_ = options.port;
  cluster->durable_ = options.durable;
  cluster->chosen_port_ = options.port != 0;
  cluster->launch();
  return cluster;
}

void PgCluster::launch() {
  const RunAs who = server_user();
  const fs::path data = dir_ / "data";
  const fs::path log = dir_ / "postgres.log";
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!chosen_port_) port_ = free_port();
    std::vector<std::string> argv = {
        (bin_ / "postgres").string(), "-D", data.string(), "-k", socket_dir_.string(), "-p",
        std::to_string(port_), "-c", "listen_addresses=127.0.0.1", "-c", "max_connections=200",
        // Statements and their parameters may carry PINs and passwords: the server's log never
        // holds them, whatever fails.
        "-c", "log_statement=none", "-c", "log_min_error_statement=panic", "-c",
        "log_parameter_max_length=0", "-c", "log_parameter_max_length_on_error=0",
        // The farm's data is on a local disk and mostly in memory. At the default cost of a
        // random read (4, a spinning disk's), the planner read a whole table of 20,000 births
        // rather than look up 500 ids in its primary key, about a hundred times slower.
        "-c", "random_page_cost=1.1"};
    // A cluster removed at exit needs no flush to disk. The log still reaches the kernel at each
    // commit, so a killed server keeps every transaction it acknowledged.
    if (!durable_) {
      for (const char* off : {"fsync=off", "full_page_writes=off"}) {
        argv.emplace_back("-c");
        argv.emplace_back(off);
      }
    }
    pid_ = spawn(argv, who, log);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      if (accepts(conninfo())) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (pid_ > 0) {
      stop();
      throw std::runtime_error("PostgreSQL did not start within 60 s:\n" + read_tail(log));
    }
    if (chosen_port_) break;  // a chosen port is not swapped for another
  }
  throw std::runtime_error("PostgreSQL failed to start:\n" + read_tail(log));
}

bool PgCluster::restart_if_exited() {
  if (stopped_) return false;
  int status = 0;
  if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) != pid_) return false;
  pid_ = -1;
  chosen_port_ = true;  // clients know this port; keep it
  launch();
  return true;
}

std::string PgCluster::conninfo(const std::string& dbname) const {
  return "host=" + socket_dir_.string() + " port=" + std::to_string(port_) +
         " user=postgres dbname=" + dbname + " connect_timeout=5";
}

void PgCluster::stop() {
  stopped_ = true;
  if (pid_ <= 0) return;
  kill(pid_, SIGINT);  // fast shutdown: roll back open transactions, close cleanly
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGQUIT);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
}

PgCluster::~PgCluster() {
  stop();
  if (own_socket_dir_) {
    std::error_code ec;
    fs::remove_all(socket_dir_, ec);
  }
}

}  // namespace corralix::cloud::db
