/*
 * Writes the package bytes to an executable file in a fresh temporary folder, flushes and closes
 * it, then launches it with posix_spawn as a separate session. The write descriptor has to be
 * closed before the launch, because Linux refuses to execute a file that is still open for
 * writing. A failed write, close or launch deletes both the file and its folder before the reason
 * is returned. After a successful launch nothing here waits for the child.
 */
#include "app_updates/installer.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace corralix::app_updates {

namespace {

std::string system_error(const std::string& what, int code) {
  return what + ": " + std::strerror(code);
}

// A relative or empty TMPDIR is ignored: "tmp" gives "/tmp", "/var/tmp" is taken as it is.
std::string temp_root() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && dir[0] == '/' ? dir : "/tmp";
}

// write may accept only part of the buffer, so the loop resumes at `done`. An empty package skips
// the loop and is only flushed.
std::string write_all(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error("Could not write the installer", errno);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return system_error("Could not write the installer", errno);
  return {};
}

}  // namespace

std::string start_installer(const std::vector<std::uint8_t>& package) {
  std::string folder = temp_root() + "/corralix-update-XXXXXX";
  // mkdtemp replaces the six X characters in place, so `folder` holds the real name from here on.
  if (::mkdtemp(folder.data()) == nullptr) {
    return system_error("Could not create a folder for the installer", errno);
  }
  std::string path = folder + "/corralix-installer";
  // O_CLOEXEC: a process started meanwhile by another thread must not keep it open for
  // writing, or starting it fails with "Text file busy".
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
  if (fd < 0) return system_error("Could not create the installer file", errno);
  std::string error = write_all(fd, package);
  // close can report a late write failure. An earlier error is kept, since it names the first
  // cause.
  if (::close(fd) != 0 && error.empty())
    error = system_error("Could not write the installer", errno);
  if (!error.empty()) {
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    return error;
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  for (int target = 0; target <= 2; ++target) {
    posix_spawn_file_actions_addopen(&actions, target, "/dev/null",
                                     target == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  // File actions run in the order they were added, so this closes everything above the three
  // streams just opened on /dev/null.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  sigset_t signals;
  sigemptyset(&signals);
  // An empty mask and default handlers keep the child from inheriting signals that this process
  // blocks or ignores.
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);

  pid_t pid = 0;
  char* argv[] = {path.data(), nullptr};
  // posix_spawn returns its error code instead of setting errno, hence `code` in the message
  // below.
  int code = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (code != 0) {
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    return system_error("Could not start the installer", code);
  }
  return {};
}

}  // namespace corralix::app_updates
