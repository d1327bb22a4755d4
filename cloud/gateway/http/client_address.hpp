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

}  // namespace corralix::cloud::http
