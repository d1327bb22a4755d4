#pragma once
// The service-account key file: where it is looked for, and how it is read.

#include <filesystem>
#include <optional>
#include <string>

namespace corralix::google_sheets {

/// The values of a service-account key that the export uses; the other keys are only checked.
struct ServiceAccountKey {
  std::string private_key;  // PEM text; never shown or logged
  std::string client_email;
  std::string token_uri;
  std::optional<std::string> private_key_id;
};

/// The first of the four candidate paths at which something exists; the last one otherwise.
/// `project_dir` is the host's project folder setting; `executable_dir` the folder of the
/// running program ("." when unknown).
std::filesystem::path find_credentials_file(const std::filesystem::path& project_dir,
                                            const std::filesystem::path& executable_dir);

struct KeyFileText {
  std::optional<std::string> text;
  std::string error;  // the system's reason when text is empty
};

/// Reads the whole file as UTF-8 text.
KeyFileText read_key_file(const std::filesystem::path& path);

struct ParsedKey {
  std::optional<ServiceAccountKey> key;
  std::string error;  // names the fault, never quoting the file's contents
};

/// Parses the text as one JSON object holding a service-account key.
ParsedKey parse_service_account_key(const std::string& text);

}  // namespace corralix::google_sheets
