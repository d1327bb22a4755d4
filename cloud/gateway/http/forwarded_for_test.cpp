#include "http/forwarded_for.hpp"

#include <gtest/gtest.h>

#include "http/client_address.hpp"

namespace corralix::cloud::http {
namespace {

TEST(ForwardedFor, ReadsTheClientFromTheRightOfATrustedProxysHeaderOnly) {
  const TrustedProxies trusted({"127.0.0.1", "10.0.0.0/8", "fd00::/8"});
  struct Case {
    const char* peer;
    const char* header;
    const char* client;
  } cases[] = {
      {"127.0.0.1", "203.0.113.9", "203.0.113.9"},
      // What the client wrote itself stands left of what the proxy saw, and is never read.
      {"127.0.0.1", "198.51.100.1, 203.0.113.9", "203.0.113.9"},
      // Proxies in a chain are passed over.
      {"127.0.0.1", "203.0.113.9, 10.1.2.3", "203.0.113.9"},
      {"127.0.0.1", "2001:db8::5, fd00::1", "2001:db8::5"},
      // Anyone else's header is ignored.
      {"192.0.2.4", "203.0.113.9", "192.0.2.4"},
      {"127.0.0.2", "203.0.113.9", "127.0.0.2"},
      // A hop that is no address ends the reading at the last one that was.
      {"127.0.0.1", "203.0.113.9, bogus", "127.0.0.1"},
      {"127.0.0.1", "bogus, 203.0.113.9", "203.0.113.9"},
      {"127.0.0.1", "", "127.0.0.1"},
      {"127.0.0.1", "10.0.0.1", "10.0.0.1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(forwarded_client(c.peer, c.header, trusted), c.client) << c.peer << " " << c.header;
  }
  // With no proxy trusted, as by default, the header is never read.
  EXPECT_EQ(forwarded_client("127.0.0.1", "203.0.113.9", TrustedProxies()), "127.0.0.1");
  EXPECT_THROW(TrustedProxies({"localhost"}), std::invalid_argument);
  EXPECT_THROW(TrustedProxies({"10.0.0.0/33"}), std::invalid_argument);
}

TEST(ForwardedFor, BlocksAreAnIpv4Slash24AndAnIpv6Slash64) {
  EXPECT_EQ(address_block("192.0.2.77"), "192.0.2.0/24");
  EXPECT_EQ(address_block("::ffff:192.0.2.77"), "192.0.2.0/24");
  EXPECT_EQ(address_block("2001:db8:1:2:aaaa::1"), "2001:db8:1:2::/64");
  EXPECT_EQ(address_block("not an address"), "not an address");
}

}  // namespace
}  // namespace corralix::cloud::http
