#pragma once
// Test-only seams, compiled only into test builds (CORRALIX_TEST_SEAMS); never in a release.
#ifdef CORRALIX_TEST_SEAMS

#include <optional>
#include <string>

namespace corralix::shell::test_seams {

/// The next native dialog is answered with this path (nothing: cancelled) instead of opening.
void push_dialog_answer(std::optional<std::string> path);
/// Takes the next queued answer; false when none is queued (a real dialog opens).
bool pop_dialog_answer(std::optional<std::string>& path);

/// Where the opener writes the addresses it was asked to open instead of launching a program:
/// the file named by CORRALIX_TEST_OPENER_LOG, when set.
std::optional<std::string> opener_log();

}  // namespace corralix::shell::test_seams

#endif
