#include "google_sheets/service_account_key.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "commands/json/text_reader.hpp"
#include "commands/records/record_json.hpp"
#include "google_sheets/unicode_text.hpp"

namespace corralix::google_sheets {

// Every key of the file: the three the export uses are required, the others only checked to be
// text when present; unknown keys are skipped.
struct KeyFile {
  std::optional<std::string> type;
  std::optional<std::string> project_id;
  std::optional<std::string> private_key_id;
  std::string private_key;
  std::string client_email;
  std::optional<std::string> client_id;
  std::optional<std::string> auth_uri;
  std::string token_uri;
  std::optional<std::string> auth_provider_x509_cert_url;
  std::optional<std::string> client_x509_cert_url;
};

}  // namespace corralix::google_sheets

namespace corralix::records {
template <>
struct RecordTraits<google_sheets::KeyFile> {
  using K = google_sheets::KeyFile;
  static constexpr std::string_view name = "ServiceAccountKey";
  static constexpr auto fields = std::make_tuple(
      field("type", &K::type), field("project_id", &K::project_id),
      field("private_key_id", &K::private_key_id), field("private_key", &K::private_key),
      field("client_email", &K::client_email), field("client_id", &K::client_id),
      field("auth_uri", &K::auth_uri), field("token_uri", &K::token_uri),
      field("auth_provider_x509_cert_url", &K::auth_provider_x509_cert_url),
      field("client_x509_cert_url", &K::client_x509_cert_url));
};
}  // namespace corralix::records

namespace corralix::google_sheets {

namespace fs = std::filesystem;

namespace {

// A real key is a few kilobytes; anything far larger is not one.
constexpr size_t max_key_file_bytes = 1024 * 1024;

bool something_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string system_error_text(int error) {
  return std::error_code(error, std::generic_category()).message();
}

}  // namespace

fs::path find_credentials_file(const fs::path& project_dir, const fs::path& executable_dir) {
  // A trailing separator names the same folder, not a child of it.
  fs::path project = project_dir;
  if (!project.empty() && !project.has_filename()) project = project.parent_path();
  // The root folder has no parent; the relative candidates then stand for B's.
  const fs::path base = project.has_parent_path() && project != project.root_path()
                            ? project.parent_path()
                            : fs::path();
  const fs::path exe = executable_dir.empty() ? fs::path(".") : executable_dir;
  const fs::path candidates[] = {
      base / "_KEYSTORE" / "credentials.json",
      base / "credentials.json",
      exe / "_KEYSTORE" / "credentials.json",
  };
  for (const auto& candidate : candidates)
    if (something_exists(candidate)) return candidate;
  return exe / "credentials.json";
}

KeyFileText read_key_file(const fs::path& path) {
  KeyFileText result;
  // Non-blocking open so a named pipe in the key's place cannot hang the window.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    result.error = system_error_text(errno);
    return result;
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = system_error_text(errno);
      ::close(fd);
      return result;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > max_key_file_bytes) {
      ::close(fd);
      result.error = "the file is too large for a key file";
      return result;
    }
  }
  ::close(fd);
  if (!is_valid_utf8(text)) {
    result.error = "stream did not contain valid UTF-8";
    return result;
  }
  result.text = std::move(text);
  return result;
}

ParsedKey parse_service_account_key(const std::string& text) {
  ParsedKey result;
  json::TextReader reader(text);
  try {
    // A bare JSON string in the file could be the key's own text: name its type without the
    // usual echo of the value.
    if (reader.peek_ws() == '"') {
      reader.eat();
      reader.read_string();
      throw json::ReadFailure{"invalid type: string, expected struct " +
                                  std::string(records::RecordTraits<KeyFile>::name),
                              reader.index()};
    }
    KeyFile file;
    records::read_text(reader, file);
    reader.finish();
    result.key = ServiceAccountKey{std::move(file.private_key), std::move(file.client_email),
                                   std::move(file.token_uri), std::move(file.private_key_id)};
  } catch (const json::ReadFailure& failure) {
    result.error = json::describe_at(text, failure);
  }
  return result;
}

}  // namespace corralix::google_sheets
