#pragma once
// /storage/v1: the `documents` bucket. Object rows live in storage.objects under row-level
// security (owners only); the bytes are files in the data folder named by a random id.
#include <string>

#include "base/caller.hpp"
#include "http/message.hpp"

namespace corralix::cloud {
struct Gateway;
}

namespace corralix::cloud::storage {

// `path` is what follows /storage/v1 (still percent-encoded).
http::Response handle_storage(Gateway& gateway, const http::Request& request,
                              const std::string& path, const Identity& identity);

// Whether an object name is acceptable: relative, no empty, "." or ".." segments, no control
// characters, at most 1024 bytes.
bool valid_object_name(const std::string& name);

}  // namespace corralix::cloud::storage
