/*
 * Builds the table run_function looks names up in; the flag beside each handler says whether a
 * live user session is required first.
 */
#include "functions/registry.hpp"

#include "functions/create_pairing_invitation.hpp"
#include "functions/device_resume.hpp"
#include "functions/invite_member.hpp"
#include "functions/redeem_pairing.hpp"
#include "functions/vet_chat.hpp"

namespace corralix::cloud::functions {

Registry builtin_functions() {
  Registry all;
  // Each feature registers its functions here: all["name"] = {handler, require_user};
  all["create-pairing-invitation"] = {create_pairing_invitation, true};
  // The pairing code or the device secret in the body stands in for a signed-in user here.
  all["redeem-pairing"] = {redeem_pairing, false};
  all["device-resume"] = {device_resume, false};
  all["vet-chat"] = {vet_chat, true};
  all["invite-member"] = {invite_member, true};
  return all;
}

}  // namespace corralix::cloud::functions
