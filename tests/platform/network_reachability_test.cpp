/*
 * Checks how a list of network interfaces is turned into one of three answers: no connection,
 * local network or carrier data. The table feeds hand-made lists to the classifier, so its results
 * do not depend on the machine. The last test takes the real list of the system and relies only on
 * a loopback interface being in it.
 */
#include "platform/network_reachability.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::InterfaceAddress;
using platform::Reachability;

namespace {

// Builds an interface that counts as a connection; cases then spoil it one flag at a time.
// Loopback and linkLocal keep their defaults.
InterfaceAddress up(std::string name) {
  InterfaceAddress a;
  a.name = std::move(name);
  a.up = true;
  a.running = true;
  a.hasIpAddress = true;
  return a;
}

// Takes its interface by value and changes the one field the member pointer selects, so a case can
// be written as a single expression.
InterfaceAddress with(InterfaceAddress a, bool InterfaceAddress::*flag, bool value) {
  a.*flag = value;
  return a;
}

struct ReachCase {
  const char* label;
  std::vector<InterfaceAddress> interfaces;
  Reachability expected;
};

TEST(NetworkReachabilityTest, OnlyARoutableAddressOnAWorkingInterfaceIsAConnection) {
  InterfaceAddress loopback = with(up("lo"), &InterfaceAddress::loopback, true);
  // Each spoiled case differs from a working interface in one flag, so a wrong result points at
  // that flag. The wired and modem entries have equal flags, so only their names, enp3s0 and
  // wwan0, can tell them apart. With a modem and wireless together the local network wins,
  // although the modem is listed first.
  const std::vector<ReachCase> cases = {
      {"nothing listed", {}, Reachability::NotReachable},
      {"loopback only", {loopback}, Reachability::NotReachable},
      {"wired", {loopback, up("enp3s0")}, Reachability::ReachableViaLocalAreaNetwork},
      {"interface down",
       {with(up("eth0"), &InterfaceAddress::up, false)},
       Reachability::NotReachable},
      {"cable out",
       {with(up("eth0"), &InterfaceAddress::running, false)},
       Reachability::NotReachable},
      {"link-layer entry only",
       {with(up("wlan0"), &InterfaceAddress::hasIpAddress, false)},
       Reachability::NotReachable},
      {"self-assigned address only",
       {with(up("eth0"), &InterfaceAddress::linkLocal, true)},
       Reachability::NotReachable},
      {"mobile modem", {loopback, up("wwan0")}, Reachability::ReachableViaCarrierDataNetwork},
      {"modem and wireless",
       {up("wwp0s20f0u6"), up("wlp2s0")},
       Reachability::ReachableViaLocalAreaNetwork},
  };
  for (const ReachCase& c : cases) {
    EXPECT_EQ(platform::classifyInterfaces(c.interfaces), c.expected) << c.label;
  }
}

TEST(NetworkReachabilityTest, TheSystemListAlwaysHoldsTheLoopbackAsNoConnection) {
  const std::vector<InterfaceAddress> list =
      platform::InterfaceNetworkReachability::listInterfaces();
  bool sawLoopback = false;
  for (const InterfaceAddress& a : list) sawLoopback = sawLoopback || a.loopback;
  EXPECT_TRUE(sawLoopback);
  // Keeps only the loopback entries, since the machine running the test may well have a real
  // connection besides.
  std::vector<InterfaceAddress> loopbacks;
  for (const InterfaceAddress& a : list) {
    if (a.loopback) loopbacks.push_back(a);
  }
  EXPECT_EQ(platform::classifyInterfaces(loopbacks), Reachability::NotReachable);
}

}  // namespace
