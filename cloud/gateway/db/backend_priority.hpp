#pragma once
// Long statements run at a lower processor priority on their database server process, so the
// quick statements of everyone else keep the processor when both want it. This can only be done
// to a server on this machine whose processes the gateway may change: its own cluster, started
// as its own user (or by root). Anywhere else (a server elsewhere, another user's, a process the
// gateway may not see) nothing is changed and the work runs as before.
#include <libpq-fe.h>

#include <optional>
#include <string>

namespace corralix::cloud::db {

// How much lower: long work still moves while quick work runs, at about a tenth of its weight.
constexpr int kLowerBy = 10;

// The server's data folder, which its processes work in, with its links resolved once here
// rather than at each look; nullopt when the server does not say (a role that may not read it).
std::optional<std::string> server_data_directory(PGconn* conn);

// Whether process `pid` is a server process working in `data_directory` (as
// server_data_directory gives it) on this machine: the process id a server gives may name an
// unrelated process here when the server is elsewhere.
bool is_local_backend(int pid, const std::string& data_directory);

// Lowers `pid`'s priority by kLowerBy from `normal`; false when the system refuses.
bool lower_priority(int pid, int normal);
// Gives `pid` its `normal` priority again; false when the system refuses (an unprivileged user
// may lower a priority but not raise it back).
bool restore_priority(int pid, int normal);

// The priority a process runs at now (nullopt when it cannot be read).
std::optional<int> priority_of(int pid);

}  // namespace corralix::cloud::db
