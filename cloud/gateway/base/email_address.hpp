#pragma once
// E-mail addresses as the gateway keeps and compares them, and the addresses it refuses for a
// new account or an invitation: those that could pass for another one on screen.
#include <string>
#include <string_view>

namespace corralix::cloud {

// Trimmed, NFKC-normalised (full-width and compatibility forms become their plain letters), in
// lower case and without the dots that may end a domain ("ana@example.com." is
// "ana@example.com"). Bytes that are not UTF-8 become U+FFFD, which email_problem refuses.
std::string normalise_email(std::string_view typed);

// What a normalised address looks like on screen: two addresses with one skeleton can pass for
// each other ("vıctima@", "victimɑ@" and "victirna@" all read as "victima@"). Accents count:
// "josé@" and "jose@" have different skeletons.
std::string email_skeleton(std::string_view normalised);

enum class EmailProblem {
  none,
  // An invisible character (a zero-width space or joiner, a direction mark, a control or
  // format character, a space) or one that is not a character at all.
  invisible,
  // The local part or a label of the domain mixes scripts, as a Cyrillic "а" among Latin letters
  // does, or mixes digits of different systems.
  mixed_script,
};

// What is wrong with a normalised address beyond its shape, which the callers check.
EmailProblem email_problem(std::string_view normalised);

}  // namespace corralix::cloud
