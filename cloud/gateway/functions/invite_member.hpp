#pragma once
// invite-member: the signed-in manager of an account invites someone to its team by e-mail.
#include "base/edge_function.hpp"

namespace corralix::cloud::functions {

// Body {email, role_id, hacienda_ids, display_name?}; answers {ok, member_id, email}, a 4xx
// {error} in Spanish, or 429 {error, retry_after_seconds} with Retry-After.
FunctionResponse invite_member(const FunctionRequest& request, Gateway& gateway);

}  // namespace corralix::cloud::functions
