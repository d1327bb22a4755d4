#pragma once
// Accounts whose addresses read alike on screen (see email_skeleton): the stored skeleton of
// each account's address, and the look-up that refuses a new address reading as another's.
#include <string>

typedef struct pg_conn PGconn;

namespace corralix::cloud::auth {

// The unique indexes a new account may lose to: the same address, or one that reads alike.
inline constexpr const char* kEmailKey = "users_email_key";
inline constexpr const char* kEmailSkeletonKey = "users_email_skeleton_key";

// True when an account with another address than `email` (normalised) reads as it on screen.
// The same address, also stored with the domain's final dot, is not another one.
bool another_account_reads_alike(PGconn* conn, const std::string& email,
                                 const std::string& skeleton);

// Gives every account without a skeleton its own, oldest first. Where accounts stored earlier
// already share one, the oldest keeps it and the others stay without, logged: a start never
// fails over stored accounts.
void fill_email_skeletons(PGconn* conn);

}  // namespace corralix::cloud::auth
