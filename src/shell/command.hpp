#pragma once
// What the shell hands the application's command handler, and what the handler can ask of the
// running application. Engine-neutral: no GTK or WebKit here.

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace corralix::shell {

/// The arguments body of a command as the page sent it.
struct InvokeBody {
  enum class Kind { Json, Raw };
  Kind kind = Kind::Json;
  std::string bytes;  // JSON text of the arguments object, or the raw bytes
};

/// A reply channel that takes exactly one answer; any later answer is dropped.
/// Thread-safe: an async task may answer from a worker thread.
class Reply {
 public:
  using Sink = std::function<void(bool ok, std::string json)>;
  explicit Reply(Sink sink) : sink_(std::move(sink)) {}

  /// Success: the compact JSON text of the value ("null" when there is none).
  void resolve(std::string json_text) { send(true, std::move(json_text)); }
  /// Error: a JSON value, normally a JSON string holding the error text.
  void reject(std::string json_value) { send(false, std::move(json_value)); }

  bool answered() const {
    std::lock_guard lock(mutex_);
    return done_;
  }

 private:
  void send(bool ok, std::string json) {
    Sink sink;
    {
      std::lock_guard lock(mutex_);
      if (done_) return;
      done_ = true;
      sink = std::move(sink_);
    }
    if (sink) sink(ok, std::move(json));
  }

  mutable std::mutex mutex_;
  bool done_ = false;
  Sink sink_;
};

struct CommandRequest {
  std::string name;
  InvokeBody body;
  std::shared_ptr<Reply> reply;
};

/// Typed values the application registers once and reads for the life of the process.
class ManagedState {
 public:
  template <class T>
  void manage(std::shared_ptr<T> value) {
    values_[std::type_index(typeid(T))] = std::move(value);
  }
  template <class T>
  std::shared_ptr<T> get() const {
    auto it = values_.find(std::type_index(typeid(T)));
    if (it == values_.end()) return nullptr;
    return std::any_cast<std::shared_ptr<T>>(it->second);
  }

 private:
  std::unordered_map<std::type_index, std::any> values_;
};

/// The running application as commands and plug-ins see it.
class AppHandle {
 public:
  virtual ~AppHandle() = default;
  /// Sends an event with a JSON payload to every web view. Safe from any thread.
  virtual void emit(std::string_view event, std::string payload_json) = 0;
  /// Ends the process with the code (from any thread).
  virtual void exit(int code) = 0;
  /// Starts the program anew and ends this process.
  virtual void restart() = 0;
  virtual const ManagedState& state() const = 0;
  /// True when the native open dialog returned exactly this path earlier in this run.
  virtual bool picked_in_open_dialog(std::string_view /*path*/) const { return false; }
};

/// The application's single command handler: true when it took the request (it then answers
/// through the reply, now or later), false when the name is not its own.
using CommandHandler = std::function<bool(AppHandle&, CommandRequest&)>;

}  // namespace corralix::shell
