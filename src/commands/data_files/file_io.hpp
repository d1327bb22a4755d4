#pragma once
// Whole-file reads and atomic whole-file writes for the data folder.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "commands/result.hpp"

namespace corralix::data_files {

/// The system's text for an errno value, as "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

/// True when something exists at the path (a link is followed; a dangling link is nothing).
bool path_exists(const std::filesystem::path& path);

/// The whole file as text; bytes that are not valid UTF-8 are a read failure. The error is the
/// system's text alone.
Result<std::string> read_text_file(const std::filesystem::path& path);

/// The rest of an open file as text, with the same rules.
Result<std::string> read_text_from_fd(int fd);

/// Replaces the file's content with `text`: written to a temporary file in the same folder,
/// flushed and renamed over the old one, so a failure never leaves a half-written file. The
/// error is the system's text alone.
Status write_file_atomic(const std::filesystem::path& path, const std::string& text);

/// Copies a file the same way (used by the health-plan migration).
Status copy_file_atomic(const std::filesystem::path& from, const std::filesystem::path& to);

#ifdef CORRALIX_TEST_SEAMS
namespace test_seams {
/// Makes the next writes fail with an I/O error after this many bytes (unset: writes succeed).
void fail_writes_after(std::optional<std::size_t> bytes);
}  // namespace test_seams
#endif

}  // namespace corralix::data_files
