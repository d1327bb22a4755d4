/*
 * Checks path globs and the verdict on plug-in commands, with no running shell. The path cases are
 * rows of pattern, path and expected result. The verdict test builds one table with a single
 * grant, changes the command name, window or page kind to see each refused, and adds a denial
 * last, because from then on the admitted call fails too.
 */
#include "shell/permissions.hpp"

#include <gtest/gtest.h>

namespace corralix::shell {
namespace {

TEST(PathGlobTest, StarStaysWithinOneFolderLevelAndCaseIsIgnored) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"/home/u/Downloads/*", "/home/u/Downloads/a.pdf", true},
      {"/home/u/Downloads/*", "/home/u/downloads/A.PDF", true},
      {"/home/u/Downloads/*", "/home/u/Downloads/sub/a.pdf", false},
      {"/home/u/Downloads/*", "/home/u/Downloads", false},
      {"/home/u/Downloads", "/home/u/Downloads", true},
      {"/home/u/Downloads", "/home/u/Downloads2", false},
      {"/a/*.txt", "/a/b.txt", true},
      {"/a/*.txt", "/a/b/c.txt", false},
  };
  for (const auto& [pattern, path, expected] : cases)
    EXPECT_EQ(path_matches(pattern, path), expected) << pattern << " " << path;
}

TEST(JudgeTest, GrantsMatchWindowAndLocalPagesOnly) {
  PermissionTable table;
  table.allowed["plugin:window|title"] = {{CommandGrant::Origin::Local, {}, {"main"}, {}, {}}};
  const CallSite main{"main", "main", true};
  EXPECT_TRUE(judge(table, "plugin:window|title", main));
  EXPECT_FALSE(judge(table, "plugin:window|Title", main));
  EXPECT_FALSE(judge(table, "plugin:window|close", main));
  EXPECT_FALSE(judge(table, "plugin:window|title", CallSite{"other", "other", true}));
  EXPECT_FALSE(judge(table, "plugin:window|title", CallSite{"main", "main", false}));
  // The matching grant stays in the table, so this refusal shows that a denial outweighs it; the
  // pattern `*` covers the label main.
  table.denied["plugin:window|title"] = {{CommandGrant::Origin::Local, {}, {"*"}, {}, {}}};
  EXPECT_FALSE(judge(table, "plugin:window|title", main));
}

}  // namespace
}  // namespace corralix::shell
