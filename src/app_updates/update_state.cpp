/*
 * Empties the shared pending slot through with_pending, so the reset holds the lock.
 */
#include "app_updates/update_state.hpp"

namespace corralix::app_updates {

bool clear_pending_update(AppUpdateState& state) {
  return state.with_pending([](std::optional<PendingUpdate>& pending) { pending.reset(); });
}

}  // namespace corralix::app_updates
