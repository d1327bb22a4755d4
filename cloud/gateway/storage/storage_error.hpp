/*
 * Declares the error value of the storage routes, a factory for each known failure, and the
 * conversion to an HTTP response. Taking errors from the factories keeps status, code and wording
 * in one place.
 */
#pragma once
// Every error /storage/v1 answers, with the status and the words its clients know.
#include <string>

#include "http/message.hpp"

namespace corralix::cloud::storage {

struct StorageError {
  int status;
  // Code for programs to read; it is not unique, as `InvalidRequest` covers several failures.
  std::string error;
  std::string message;
};

namespace storage_errors {
StorageError not_found();
StorageError route_not_found();
StorageError bucket_not_found();
StorageError invalid_key(const std::string& name);
StorageError invalid_jwt(const std::string& why);
StorageError session_ended();
StorageError anonymous_write();
StorageError duplicate();
StorageError unauthorized(const std::string& why);
StorageError malformed_multipart();
StorageError no_file();
StorageError prefixes_body();
StorageError body_not_json();
StorageError expires_in_type();
StorageError expires_in_range();
StorageError paths_not_list();
StorageError signature_mismatch();
StorageError database_unavailable();
StorageError json_too_deep();
}  // namespace storage_errors

http::Response to_response(const StorageError& error);

}  // namespace corralix::cloud::storage
