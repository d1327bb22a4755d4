#pragma once
// The client behind a proxy the gateway was told to trust. Behind a local proxy every client
// connects from the proxy's address (127.0.0.1 for one on the same machine), so the limits per
// client address would count them all as one. Only for a connection from an address in
// `trusted_proxies` (a setting, empty by default: none is trusted) is the X-Forwarded-For header
// read, and then from its right end: each proxy appends the address it saw, so the rightmost
// entry that is not itself a trusted proxy is the client. Entries left of it may be anything the
// client wrote and are never read. Anyone else's X-Forwarded-For is ignored.
#include <netinet/in.h>

#include <string>
#include <vector>

namespace corralix::cloud::http {

class TrustedProxies {
 public:
  TrustedProxies() = default;
  // Addresses and networks ("127.0.0.1", "10.0.0.0/8", "::1", "fd00::/8"). Throws
  // std::invalid_argument naming an entry that is neither.
  explicit TrustedProxies(const std::vector<std::string>& entries);
  bool empty() const { return ranges_.empty(); }
  bool contains(const std::string& address) const;

 private:
  struct Range {
    in6_addr network{};  // IPv4 as v4-mapped IPv6
    int prefix = 128;
  };
  std::vector<Range> ranges_;
};

// The client's address for a request that came from `peer` with this X-Forwarded-For value.
std::string forwarded_client(const std::string& peer, const std::string& x_forwarded_for,
                             const TrustedProxies& trusted);

}  // namespace corralix::cloud::http
