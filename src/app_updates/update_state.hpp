#pragma once
// The one piece of update state the process keeps: the pending update behind one lock.

#include <mutex>
#include <optional>
#include <utility>

#include "app_updates/update_offer.hpp"

namespace corralix::app_updates {

inline constexpr const char* kStateLockFailed = "No se pudo bloquear el estado de actualizacion";
inline constexpr const char* kStateClearFailed = "No se pudo limpiar el estado de actualizacion";

struct PendingUpdate {
  UpdateOffer update;
  Package package;  // null until a download succeeded
};

class AppUpdateState {
 public:
  /// Runs `fn` on the pending update under the lock. False, without running it, when the lock
  /// is broken: an earlier holder failed part-way, so what it guards may be half-changed.
  template <class Fn>
  bool with_pending(Fn&& fn) {
    std::lock_guard lock(mutex_);
    if (broken_) return false;
    try {
      std::forward<Fn>(fn)(pending_);
    } catch (...) {
      broken_ = true;
      throw;
    }
    return true;
  }

 private:
  std::mutex mutex_;
  bool broken_ = false;
  std::optional<PendingUpdate> pending_;
};

/// Drops the pending update and its package; false when the lock is broken.
bool clear_pending_update(AppUpdateState& state);

}  // namespace corralix::app_updates
