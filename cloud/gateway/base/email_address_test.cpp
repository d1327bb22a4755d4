#include "base/email_address.hpp"

#include <gtest/gtest.h>

namespace corralix::cloud {
namespace {

TEST(EmailAddress, IsKeptTrimmedInPlainLettersAndLowerCase) {
  EXPECT_EQ(normalise_email("  Ana@Example.COM \t"), "ana@example.com");
  // Full-width letters and compatibility forms become the plain ones they stand for.
  EXPECT_EQ(normalise_email("ＡＮＡ@ｅｘａｍｐｌｅ.com"), "ana@example.com");
  EXPECT_EQ(normalise_email("ﬁnca@example.com"), "finca@example.com");
  EXPECT_EQ(normalise_email("MÜLLER@Example.com"), "müller@example.com");
  // The root's dot at the end of a domain names the same mailbox.
  EXPECT_EQ(normalise_email("ana@example.com."), "ana@example.com");
  EXPECT_EQ(normalise_email(" Ana@Example.COM.. "), "ana@example.com");
  EXPECT_EQ(normalise_email("ana@example．com．"), "ana@example.com");
  EXPECT_EQ(normalise_email("ana.@example.com"), "ana.@example.com");
  EXPECT_EQ(normalise_email("ana@."), "ana@");
  // Bytes that are not UTF-8 are not passed on as they are.
  EXPECT_EQ(email_problem(normalise_email("an\xff"
                                          "a@example.com")),
            EmailProblem::invisible);
}

TEST(EmailAddress, RefusesWhatCouldPassForAnotherAddress) {
  const struct {
    const char* address;
    EmailProblem problem;
  } cases[] = {
      {"ana@example.com", EmailProblem::none},
      {"jose.luis+finca_2@mi-finca.com.co", EmailProblem::none},
      {"müller@bücher.de", EmailProblem::none},
      // One script in the local part, another in the domain: each part is judged alone.
      {"иван@example.com", EmailProblem::none},
      {"ana\u200b@example.com", EmailProblem::invisible},           // zero-width space
      {"ana\u2060@example.com", EmailProblem::invisible},           // word joiner
      {"\u202eana@example.com", EmailProblem::invisible},           // right-to-left override
      {"ana\u00a0maria@example.com", EmailProblem::invisible},      // no-break space
      {"ana\u0007@example.com", EmailProblem::invisible},           // a control character
      {"\u0430na@example.com", EmailProblem::mixed_script},         // Cyrillic а, Latin na
      {"ana@ex\u0430mple.com", EmailProblem::mixed_script},         // in a label of the domain
      {"ana\u0661\u0032@example.com", EmailProblem::mixed_script},  // Arabic-Indic and ASCII
  };
  for (const auto& c : cases) {
    EXPECT_EQ(email_problem(c.address), c.problem) << c.address;
  }
}

TEST(EmailAddress, LookAlikesShareOneSkeleton) {
  const auto skeleton = [](const char* typed) { return email_skeleton(normalise_email(typed)); };
  const struct {
    const char* typed;
    const char* other;
    bool same;
  } cases[] = {
      {"victima@example.com", "v\u0131ctima@example.com", true},   // dotless ı
      {"victima@example.com", "victim\u0251@example.com", true},   // Latin alpha
      {"victima@example.com", "v\u0130ctima@example.com", true},   // İ, lower-cased to i and a dot
      {"victima@example.com", "vi\u0307ctima@example.com", true},  // i and a combining dot
      {"victima@example.com", "Victima@Example.com.", true},
      {"victima@example.com", "victirna@example.com", true},       // "rn" reads as "m"
      {"victima@example.com", "\u0432ictima@example.com", false},  // в is not v
      {"ivan@example.com", "\u0456van@example.com", true},         // Cyrillic і, all one script
      {"victima@example.com", "victimo@example.com", false},
      {"victima@example.com", "victima@example.co", false},
      {"victima@example.com", "victima@exarnple.com", true},  // in the domain too
      // Accents are kept: "josé" and "jose" are different names.
      {"jose@example.com", "jos\u00e9@example.com", false},
      {"jos\u00e9@example.com", "jose\u0301@example.com", true},  // composed or not, one é
      {"nandu@example.com", "\u00f1and\u00fa@example.com", false},
      // A second dot on an i is not the letter's own.
      {"victima@example.com", "vi\u0307\u0307ctima@example.com", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(skeleton(c.typed) == skeleton(c.other), c.same) << c.typed << " / " << c.other;
  }
}

}  // namespace
}  // namespace corralix::cloud
