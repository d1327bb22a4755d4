#pragma once
// The per-installation signing secret: random, kept in the data folder with mode 0600, made on
// first start. It never leaves the process otherwise.
#include <filesystem>
#include <string>

namespace corralix::cloud::auth {

std::string load_or_create_secret(const std::filesystem::path& file);

// The public client key: a token of the role `anon` signed with the secret.
std::string make_anon_key(const std::string& secret);
// The service key (role `service_role`), for the gateway's own calls and administrators.
std::string make_service_key(const std::string& secret);

}  // namespace corralix::cloud::auth
