#include "http/client_address.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace corralix::cloud::http {

ClientAddress client_address(const sockaddr_storage& address) {
  char host[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
    return {host, host};
  }
  if (address.ss_family != AF_INET6) return {};
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
  inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
  if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
    char v4[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], v4, sizeof v4);
    return {host, v4};
  }
  in6_addr network{};
  std::memcpy(network.s6_addr, v6.sin6_addr.s6_addr, 8);
  char prefix[INET6_ADDRSTRLEN] = "";
  inet_ntop(AF_INET6, &network, prefix, sizeof prefix);
  return {host, std::string(prefix) + "/64"};
}

}  // namespace corralix::cloud::http
