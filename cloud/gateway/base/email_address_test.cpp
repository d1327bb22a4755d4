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

}  // namespace
}  // namespace corralix::cloud
