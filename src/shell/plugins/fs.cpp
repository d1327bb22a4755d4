// The file service: folder test and creation and file writes, each path judged by the scope.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "shell/base64.hpp"
#include "shell/plugins/plugins.hpp"

namespace corralix::shell::plugins {

using nlohmann::json;
namespace stdfs = std::filesystem;

namespace {

// Passes the folder variable's name on as the page sent it; nothing here checks that it is a known
// one. Without a string value, the path is judged with no base.
std::optional<std::string> base_dir(const json& args) {
  if (!args.contains("options") || !args["options"].is_object()) return std::nullopt;
  const json& o = args["options"];
  if (!o.contains("baseDir") || !o["baseDir"].is_string()) return std::nullopt;
  return o["baseDir"].get<std::string>();
}

// Only a real boolean overrides the fallback; the string "true" does not.
bool option(const json& args, const char* key, bool fallback) {
  if (!args.contains("options") || !args["options"].is_object()) return fallback;
  const json& o = args["options"];
  return o.contains(key) && o[key].is_boolean() ? o[key].get<bool>() : fallback;
}

std::string invalid(const char* key, const std::string& command, const char* reason) {
  return std::string("invalid args `") + key + "` for command `" + command + "`: " + reason;
}

// Writes through a descriptor opened without following a final symbolic link, so a link placed
// after the scope check cannot redirect the write.
std::optional<std::string> write_bytes(const std::string& path, const std::string& bytes,
                                       bool append) {
  // Without append, an existing file is emptied at open. The mode 0644 matters only when the file
  // is created, and the process umask may narrow it.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0)
    return "failed to open file at path: " + path + " with error: " + std::strerror(errno);
  std::size_t done = 0;
  // One write may take fewer bytes than asked: if 6 of 10 are taken, the next round sends the last
  // 4 from offset 6. Empty data skips the loop, yet the open has already created or emptied the
  // file.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal arrived before any byte was taken, so the same range is tried again.
      if (errno == EINTR) continue;
      // The text is copied before closing, since close may overwrite errno.
      std::string error = std::strerror(errno);
      ::close(fd);
      return "failed to write file at path: " + path + " with error: " + error;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so success is not claimed before it.
  if (::close(fd) != 0)
    return "failed to write file at path: " + path + " with error: " + std::strerror(errno);
  return std::nullopt;
}

class Fs final : public Plugin {
 public:
  std::string name() const override { return "fs"; }

  bool handle(PluginCall& call) override {
    const std::string& c = call.command;
    if (c != "write_file" && c != "exists" && c != "mkdir") return false;
    const json& a = call.args;
    if (!a.is_object() || !a.contains("path") || !a["path"].is_string())
      return call.reject(invalid("path", c, "expected a string")), true;
    const auto base = base_dir(a);
    // All three commands pass this check before they touch the disk, and from here on they use the
    // resolved `verdict.path`, not the page's string, so the path judged is the path used.
    auto verdict = call.app.fs_scope().admit(a["path"].get<std::string>(), base);
    if (!verdict.admitted) return call.reject(verdict.error), true;

    if (c == "exists") {
      std::error_code ec;
      // Looks at the link itself, not its target, so a dangling link counts as existing. With the
      // error code, a failed query does not throw.
      call.resolve(stdfs::exists(stdfs::symlink_status(verdict.path, ec)));
      return true;
    }
    if (c == "mkdir") {
      std::error_code ec;
      // With only /a present, /a/b/c needs the recursive form; the plain one fails for want of
      // /a/b. A folder that already exists is no error in either.
      if (option(a, "recursive", false))
        stdfs::create_directories(verdict.path, ec);
      else
        stdfs::create_directory(verdict.path, ec);
      if (ec)
        return call.reject("failed to create directory " + verdict.path + ": " + ec.message()),
               true;
      call.resolve(nullptr);
      return true;
    }
    // write_file
    if (!a.contains("data") || !a["data"].is_string())
      return call.reject(invalid("data", c, "expected the file's bytes")), true;
    // Decoding comes before the file is opened, so malformed data leaves an existing file as it
    // was instead of truncated.
    auto bytes = base64_decode(a["data"].get<std::string>());
    if (!bytes) return call.reject(invalid("data", c, "the bytes are not valid base64")), true;
    if (auto error = write_bytes(verdict.path, *bytes, option(a, "append", false)))
      return call.reject(*error), true;
    call.resolve(nullptr);
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> fs() { return std::make_unique<Fs>(); }

}  // namespace corralix::shell::plugins
