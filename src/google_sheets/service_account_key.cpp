#include "google_sheets/service_account_key.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "google_sheets/unicode_text.hpp"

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

// The JSON reader's message without its internal prefix and without the echo of the bytes
// last read, which could be part of the private key.
std::string describe_parse_error(const nlohmann::json::parse_error& error) {
  std::string message = error.what();
  if (const auto close = message.find("] ");
      message.rfind("[json.exception", 0) == 0 && close != std::string::npos)
    message.erase(0, close + 2);
  if (const auto echo = message.find("; last read"); echo != std::string::npos) message.erase(echo);
  return message;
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
  std::set<std::string> seen;
  std::string duplicate;
  nlohmann::json::parser_callback_t note_keys = [&](int depth, nlohmann::json::parse_event_t event,
                                                    nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && duplicate.empty()) {
      const auto& name = parsed.get_ref<const std::string&>();
      if (!seen.insert(name).second) duplicate = name;
    }
    return true;
  };
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text, note_keys);
  } catch (const nlohmann::json::parse_error& error) {
    result.error = describe_parse_error(error);
    return result;
  }
  if (!root.is_object()) {
    result.error = "expected a JSON object holding a service-account key";
    return result;
  }
  if (!duplicate.empty()) {
    result.error = "duplicate field `" + duplicate + "`";
    return result;
  }
  static const char* const optional_texts[] = {"type",
                                               "project_id",
                                               "private_key_id",
                                               "client_id",
                                               "auth_uri",
                                               "auth_provider_x509_cert_url",
                                               "client_x509_cert_url"};
  for (const char* name : optional_texts) {
    const auto it = root.find(name);
    if (it != root.end() && !it->is_null() && !it->is_string()) {
      result.error = std::string("invalid type for field `") + name + "`: expected a string";
      return result;
    }
  }
  ServiceAccountKey key;
  for (auto [name, target] : {std::pair<const char*, std::string*>{"private_key", &key.private_key},
                              {"client_email", &key.client_email},
                              {"token_uri", &key.token_uri}}) {
    const auto it = root.find(name);
    if (it == root.end()) {
      result.error = std::string("missing field `") + name + "`";
      return result;
    }
    if (!it->is_string()) {
      result.error = std::string("invalid type for field `") + name + "`: expected a string";
      return result;
    }
    *target = it->get<std::string>();
  }
  if (const auto it = root.find("private_key_id"); it != root.end() && it->is_string())
    key.private_key_id = it->get<std::string>();
  result.key = std::move(key);
  return result;
}

}  // namespace corralix::google_sheets
