/*
 * Exercises the feed at two levels: markup handed straight to the page parser, and complete
 * fetches against a local fake server with settings stored on disk. The page tests build timelines
 * with item() and compare results through contents(). The fetch tests are compiled only with
 * CORRALIX_TEST_SEAMS, since they redirect the transport, and each one writes its settings file
 * before it calls the fetch.
 */
#include "commands/network/nitter_feed.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "commands/data_files/settings_files.hpp"
#include "commands/network/fake_http_server.hpp"

namespace corralix::network {
namespace {

std::string item(const std::string& inner) {
  return "<div class=\"timeline-item \"><div class=\"tweet-content media-body\" dir=\"auto\">" +
         inner + "</div></div>\n";
}

// Joins id and text so that one vector comparison checks order, numbering and content together.
std::vector<std::string> contents(const std::vector<records::FeedItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.id + "|" + i.content);
  return out;
}

TEST(FeedPage, PiecesOneToFiveWithTagsStrippedAndReferencesDecoded) {
  // The bare word timeline in the head must not count as a piece: the first id is still acct-1.
  std::string page = "<html><head>timeline</head><body>";
  page += item("Dólar <a href=\"/x\">oficial</a> hoy: <b>36,5</b> Bs");
  page += "<div class=\"timeline-item\">no content here</div>";
  // The double-escaped less-than sign must be decoded only once, so decoded output is not scanned
  // again. The unknown name and the surrogate D800 stay as written, and the escaped b tag survives
  // because tags are stripped before references are decoded.
  page += item("  &amp;lt; &#x1F600; &#+65; &bogus; &#65;&#x41;&#X41; &#xD800; &lt;b&gt;  ");
  // Too short to be kept, yet it still uses up number 4, just as the piece without content uses up
  // number 2.
  page += item("corto");
  page += item("&nbsp;con espacio inicial");
  // Long enough to be kept, so its absence shows that the limit of five counts pieces examined,
  // not items produced.
  page += item("sexto elemento, nunca examinado");
  auto items = feed_items_from_page(page, "acct", "nitter.example", "14/12/2026 10:00");
  EXPECT_EQ(contents(items), (std::vector<std::string>{
                                 "acct-1|Dólar oficial hoy: 36,5 Bs",
                                 "acct-3|&lt; \xF0\x9F\x98\x80 A &bogus; AAA &#xD800; <b>",
                                 "acct-5| con espacio inicial",
                             }));
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].author, "@acct");
  EXPECT_EQ(items[0].source, "nitter.example");
  EXPECT_EQ(items[0].timestamp, "14/12/2026 10:00");
}

TEST(FeedPage, LengthRulesCountBytesThenCodePoints) {
  // These are 4, 11, 12 and 10 bytes long, and the first and last are dropped. The third has only
  // 6 letters, so counting letters against the same minimum would lose it.
  std::string page = item("abcd") + item("abcdefghijk") + item("ñññññð") + item("ñññññ");
  std::string long_post;
  for (int i = 0; i < 150; ++i) long_post += "a\xF0\x9F\x90\x84";  // 300 code points
  page += item(long_post);
  auto items = feed_items_from_page(page, "a", "h", "t");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, "a-2");
  EXPECT_EQ(items[1].id, "a-3");
  EXPECT_EQ(items[2].id, "a-5");
  EXPECT_EQ(items[2].content.size(), 140u * 5);  // 280 code points: 140 letters, 140 cows
}

TEST(FeedPage, OnlyTheFirstTwoMebibytesAreRead) {
  std::string page = item("primera publicación del día");
  page += "<div class=\"timeline-item\"><div class=\"tweet-content\">";
  // Brings the page to 2097150 bytes, so after the two-byte letter the closing tag starts past the
  // limit and the second piece gives no item.
  page += std::string(2097152 - page.size() - 2, 'x');
  page += "\xC3\xB1";  // a two-byte letter cut in half by the limit
  page += "</div>";
  page += std::string(1 << 20, 'y');
  auto items = feed_items_from_page(page, "a", "h", "t");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, "a-1");
  EXPECT_TRUE(feed_items_from_page("<html>no items</html>", "a", "h", "t").empty());
}

TEST(FeedSettings, OnlyPlainHostsAndHandlesMakeAnAddress) {
  for (const char* host : {"nitter.net", "a-b.example.org", "localhost", "127.0.0.1"}) {
    EXPECT_TRUE(is_plain_host_name(host)) << host;
  }
  for (const char* host : {"", "evil.com/path", "user@host", "host:8080", "-a.com", "a..b",
                           "a.com.", "h\xC3\xB1.com", "a b"}) {
    EXPECT_FALSE(is_plain_host_name(host)) << host;
  }
  EXPECT_TRUE(is_account_handle("BCV_ORG_VE"));
  EXPECT_FALSE(is_account_handle("a/../admin"));
  // Sixteen letters, one more than a handle may have.
  EXPECT_FALSE(is_account_handle("abcdefghijklmnop"));
  EXPECT_FALSE(is_account_handle(""));
}

#ifdef CORRALIX_TEST_SEAMS
class FeedFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep the directories of parallel runs apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("corralix-feed-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    paths_.data_dir_override = dir_;
    test_seams::set_feed_transport(test_seams::FeedTransport{300, true, server_.port()});
  }
  // The transport setting outlives the fixture, so it is cleared here or later tests would still
  // use this server's port.
  void TearDown() override {
    test_seams::set_feed_transport(std::nullopt);
    std::filesystem::remove_all(dir_);
  }
  // Takes instances first, while the record lists accounts first. A failed assertion here leaves
  // only this helper, not the calling test.
  void configure(std::vector<std::string> instances, std::vector<std::string> accounts) {
    ASSERT_TRUE(data_files::save_feed_config(
        paths_, records::FeedConfig{{"dolar"}, std::move(accounts), std::move(instances), 30, 15}));
  }

  testing::FakeHttpServer server_;
  std::filesystem::path dir_;
  data_files::HostPaths paths_;
};

TEST_F(FeedFetch, AFirstInstanceThatYieldsNothingFallsBackToTheNext) {
  server_.set("first.test/uno", {500, item("no debería leerse")});
  server_.set("first.test/dos", {200, "<html>sin publicaciones</html>"});
  server_.set("second.test/uno", {200, item("publicación de uno en el segundo")});
  server_.set("second.test/dos", {200, item("publicación de dos en el segundo")});
  server_.set("third.test/uno", {200, item("el tercero nunca se consulta")});
  // The malformed host and handle are passed over without failing the fetch or ending the search.
  configure({"first.test", "bad/host", "second.test", "third.test"}, {"uno", "../x", "dos"});
  auto items = fetch_nitter_feed(paths_);
  ASSERT_TRUE(items) << items.error();
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[0].id, "uno-1");
  EXPECT_EQ((*items)[0].source, "second.test");
  EXPECT_EQ((*items)[1].id, "dos-1");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "feed_cache.json"));
}

TEST_F(FeedFetch, SlowPagesCostTheirTimeOutAndNothingMore) {
  server_.set("slow.test/uno", {200, item("llega demasiado tarde"), 1500});
  configure({"slow.test"}, {"uno"});
  auto start = std::chrono::steady_clock::now();
  auto items = fetch_nitter_feed(paths_);
  ASSERT_TRUE(items) << items.error();
  EXPECT_TRUE(items->empty());
  // The bound lies between the 300 ms time-out and the 1500 ms delay, so waiting for the whole
  // reply would fail it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200));
  configure({}, {"uno"});
  EXPECT_TRUE(fetch_nitter_feed(paths_)->empty());
}

TEST_F(FeedFetch, UnreadableSettingsFailTheFetch) {
  std::filesystem::create_directories(dir_);
  // The temporary stream closes at the end of this statement, so the lone brace is on disk before
  // the fetch reads it.
  std::ofstream(dir_ / "feed_config.json") << "{";
  EXPECT_EQ(fetch_nitter_feed(paths_).error(),
            "Failed to parse feed config: EOF while parsing an object at line 1 column 1");
}
#endif

}  // namespace
}  // namespace corralix::network
