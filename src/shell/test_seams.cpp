/*
 * Queues dialog answers first in, first out under one mutex, and reads the opener's log path from
 * the environment at each call.
 */
#include "shell/test_seams.hpp"
#ifdef CORRALIX_TEST_SEAMS

#include <cstdlib>
#include <deque>
#include <mutex>

namespace corralix::shell::test_seams {

namespace {
std::mutex mutex;
std::deque<std::optional<std::string>> answers;
}  // namespace

void push_dialog_answer(std::optional<std::string> path) {
  std::lock_guard lock(mutex);
  answers.push_back(std::move(path));
}

bool pop_dialog_answer(std::optional<std::string>& path) {
  std::lock_guard lock(mutex);
  // False leaves `path` untouched; true with no path is a queued cancel, so callers must test the
  // result.
  if (answers.empty()) return false;
  path = std::move(answers.front());
  answers.pop_front();
  return true;
}

std::optional<std::string> opener_log() {
  const char* log = std::getenv("CORRALIX_TEST_OPENER_LOG");
  if (!log || !*log) return std::nullopt;
  return std::string(log);
}

}  // namespace corralix::shell::test_seams

#endif
