#pragma once

#include <string>
#include <vector>

namespace platform {

/// What kind of connection the device has, if any.
enum class Reachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

/// True for any connection; only NotReachable fails.
inline bool isReachable(Reachability r) { return r != Reachability::NotReachable; }

/// The operating system's network state, asked at the moment of each question.
class NetworkReachability {
 public:
  virtual ~NetworkReachability() = default;
  virtual Reachability reachability() const = 0;
};

/// One address of one network interface, as the system lists them.
struct InterfaceAddress {
  std::string name;
  bool up = false;
  bool running = false;
  bool loopback = false;
  /// An IPv4 or IPv6 address is assigned (not merely a link-layer entry).
  bool hasIpAddress = false;
  /// The address is one the interface gives itself without any network (169.254/16, fe80::/10).
  bool linkLocal = false;
};

/// Some non-loopback interface that is up and running with a routable address is a connection;
/// wireless wide-area interfaces (wwan*, ww*, rmnet*) count as carrier data, any other as a
/// local network, which wins when both are there.
Reachability classifyInterfaces(const std::vector<InterfaceAddress>& addresses);

/// The desktop's answer: the interfaces listed by getifaddrs.
class InterfaceNetworkReachability : public NetworkReachability {
 public:
  Reachability reachability() const override;
  /// The system's list; empty (and logged) when it cannot be read.
  static std::vector<InterfaceAddress> listInterfaces();
};

}  // namespace platform
