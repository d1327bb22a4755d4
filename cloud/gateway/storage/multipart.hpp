#pragma once
// multipart/form-data bodies, as browsers send an uploaded file.
#include <optional>
#include <string>
#include <vector>

namespace corralix::cloud::storage {

struct Part {
  std::string name;
  std::string filename;
  std::string content_type;
  std::string data;
};

// The boundary of a multipart/form-data content type, or nullopt for any other type.
std::optional<std::string> multipart_boundary(const std::string& content_type);

// Splits the body into its parts; nullopt when it is not well formed.
std::optional<std::vector<Part>> parse_multipart(const std::string& body,
                                                 const std::string& boundary);

}  // namespace corralix::cloud::storage
