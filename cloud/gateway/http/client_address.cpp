/*
 * Turns a socket address or its text into the text to show and the key to count it under. The text
 * overload fills a sockaddr_storage and hands it to the socket overload, so both apply the same
 * rules. What is no IP address gives two empty strings there, while address_block returns it
 * unchanged.
 */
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

ClientAddress client_address(const std::string& text) {
  sockaddr_storage address{};
  auto& v4 = reinterpret_cast<sockaddr_in&>(address);
  auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
  if (inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
    address.ss_family = AF_INET;
  } else if (inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) == 1) {
    address.ss_family = AF_INET6;
  } else {
    return {};
  }
  return client_address(address);
}

std::string address_block(const std::string& text) {
  in_addr v4{};
  in6_addr v6{};
  char out[INET6_ADDRSTRLEN] = "";
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    // s_addr is in network byte order, so the mask must be too.
    v4.s_addr &= htonl(0xFFFFFF00u);
    inet_ntop(AF_INET, &v4, out, sizeof out);
    return std::string(out) + "/24";
  }
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    // Without this case every mapped IPv4 client would fall into the one block ::/64, as the first
    // eight bytes are zero.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      std::memcpy(&v4, &v6.s6_addr[12], 4);
      v4.s_addr &= htonl(0xFFFFFF00u);
      inet_ntop(AF_INET, &v4, out, sizeof out);
      return std::string(out) + "/24";
    }
    std::memset(&v6.s6_addr[8], 0, 8);
    inet_ntop(AF_INET6, &v6, out, sizeof out);
    return std::string(out) + "/64";
  }
  return text;
}

}  // namespace corralix::cloud::http
