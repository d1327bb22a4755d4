/*
 * Works out which address a request counts as coming from when proxies stand in between.
 * TrustedProxies turns its entries into 128-bit networks once, at construction, and contains()
 * compares an address with each of them. forwarded_client asks it first about the peer and then
 * about each hop it reads from the header.
 */
#include "http/forwarded_for.hpp"

#include <arpa/inet.h>

#include <cstring>
#include <optional>
#include <stdexcept>

#include "http/client_address.hpp"

namespace corralix::cloud::http {

namespace {

// An address as IPv6 (IPv4 as v4-mapped), and whether it was IPv4.
std::optional<std::pair<in6_addr, bool>> parse(const std::string& text) {
  in6_addr out{};
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    // The two 0xff bytes make ::ffff:a.b.c.d, so one comparison serves both families.
    out.s6_addr[10] = 0xff;
    out.s6_addr[11] = 0xff;
    std::memcpy(&out.s6_addr[12], &v4, 4);
    return std::make_pair(out, true);
  }
  if (inet_pton(AF_INET6, text.c_str(), &out) == 1) return std::make_pair(out, false);
  return std::nullopt;
}

// Compares a byte at a time and masks the last one: a prefix of 12 checks 8 bits, then 4 with mask
// 0xF0. Prefix 0 matches every address.
bool within(const in6_addr& address, const in6_addr& network, int prefix) {
  for (int bit = 0; bit < prefix; bit += 8) {
    const int bits = std::min(8, prefix - bit);
    const auto mask = static_cast<unsigned char>(0xFF << (8 - bits));
    if ((address.s6_addr[bit / 8] & mask) != (network.s6_addr[bit / 8] & mask)) return false;
  }
  return true;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

TrustedProxies::TrustedProxies(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    const std::size_t slash = entry.find('/');
    const auto address = parse(entry.substr(0, slash));
    if (!address) throw std::invalid_argument("not an address or network: " + entry);
    Range r{address->first, 128};
    if (slash != std::string::npos) {
      const std::string bits = entry.substr(slash + 1);
      const int max = address->second ? 32 : 128;
      // The length and digit checks come before stoi, which could otherwise throw its own
      // exceptions.
      if (bits.empty() || bits.size() > 3 ||
          bits.find_first_not_of("0123456789") != std::string::npos || std::stoi(bits) > max) {
        throw std::invalid_argument("not an address or network: " + entry);
      }
      r.prefix = std::stoi(bits) + (address->second ? 96 : 0);
    }
    ranges_.push_back(r);
  }
}

bool TrustedProxies::contains(const std::string& text) const {
  const auto address = parse(text);
  if (!address) return false;
  for (const Range& r : ranges_) {
    if (within(address->first, r.network, r.prefix)) return true;
  }
  return false;
}

std::string forwarded_client(const std::string& peer, const std::string& x_forwarded_for,
                             const TrustedProxies& trusted) {
  if (trusted.empty() || x_forwarded_for.empty() || !trusted.contains(peer)) return peer;
  std::string client = peer;
  std::size_t end = x_forwarded_for.size();
  while (end > 0) {
    // Searching from end - 1 steps over the comma found last time; the loop condition keeps this
    // from wrapping below zero.
    const std::size_t comma = x_forwarded_for.rfind(',', end - 1);
    const std::size_t begin = comma == std::string::npos ? 0 : comma + 1;
    const std::string entry = trim(x_forwarded_for.substr(begin, end - begin));
    const ClientAddress hop = client_address(entry);
    // What a trusted proxy wrote is read only as far as it is an address.
    if (hop.text.empty()) break;
    // Set before the trust check, so if every hop is a trusted proxy the leftmost one is returned.
    client = hop.text;
    if (!trusted.contains(entry)) break;
    if (comma == std::string::npos) break;
    end = comma;
  }
  return client;
}

}  // namespace corralix::cloud::http
