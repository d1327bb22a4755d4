#pragma once
// Who a connection comes from: the address text requests carry, and the key its share of the
// connections is counted under (an IPv6 client by its /64 network, which one host usually holds
// whole; a v4-mapped address as the IPv4 address it is).
#include <sys/socket.h>

#include <string>

namespace corralix::cloud::http {

struct ClientAddress {
  std::string text;   // as inet_ntop writes it
  std::string share;  // the key its connections are counted under
};

ClientAddress client_address(const sockaddr_storage& address);

// The same for an address in text (as a proxy forwards it); empty text when it is not one.
ClientAddress client_address(const std::string& text);

// The block an address belongs to, as limits per network count it: an IPv4 address's /24, an
// IPv6 address's /64 ("192.0.2.0/24", "2001:db8:1:2::/64"). Text that is no address is its own.
std::string address_block(const std::string& text);

}  // namespace corralix::cloud::http
