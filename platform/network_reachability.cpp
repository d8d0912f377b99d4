/*
 * Lists the system's interface addresses and reduces them to one answer: no connection, carrier
 * data or local network. Listing and judging are separate, so classifyInterfaces works on any list
 * it is given. When the listing fails the list is empty, which comes out as NotReachable.
 */
#include "platform/network_reachability.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spdlog/spdlog.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

bool isCarrierInterface(const std::string& name) {
  return name.starts_with("ww") || name.starts_with("rmnet");
}

bool linkLocalAddress(const sockaddr* addr) {
  if (addr->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(addr);
    const uint32_t host = ntohl(in->sin_addr.s_addr);
    return (host & 0xffff0000u) == 0xa9fe0000u;
  }
  if (addr->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(addr);
    return IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr);
  }
  return false;
}

}  // namespace

Reachability classifyInterfaces(const std::vector<InterfaceAddress>& addresses) {
  Reachability best = Reachability::NotReachable;
  for (const InterfaceAddress& a : addresses) {
    if (a.loopback || !a.up || !a.running || !a.hasIpAddress || a.linkLocal) continue;
    // A local network settles the answer at once, while a carrier is only remembered: wwan0
    // followed by a usable eth0 still gives the local network.
    if (!isCarrierInterface(a.name)) return Reachability::ReachableViaLocalAreaNetwork;
    best = Reachability::ReachableViaCarrierDataNetwork;
  }
  return best;
}

std::vector<InterfaceAddress> InterfaceNetworkReachability::listInterfaces() {
  std::vector<InterfaceAddress> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    spdlog::warn("Cannot list the network interfaces: {}", std::strerror(errno));
    return out;
  }
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    InterfaceAddress a;
    a.name = i->ifa_name != nullptr ? i->ifa_name : "";
    a.up = (i->ifa_flags & IFF_UP) != 0;
    a.running = (i->ifa_flags & IFF_RUNNING) != 0;
    a.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    const sockaddr* addr = i->ifa_addr;
    // An entry can come without an address, so the null test must precede the family test;
    // linkLocalAddress then never sees null.
    a.hasIpAddress = addr != nullptr && (addr->sa_family == AF_INET || addr->sa_family == AF_INET6);
    a.linkLocal = a.hasIpAddress && linkLocalAddress(addr);
    out.push_back(std::move(a));
  }
  // The names were copied into strings, so nothing in `out` points into the freed list.
  freeifaddrs(list);
  return out;
}

Reachability InterfaceNetworkReachability::reachability() const {
  return classifyInterfaces(listInterfaces());
}

}  // namespace platform
