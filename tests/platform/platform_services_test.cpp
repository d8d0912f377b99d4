/*
 * Checks that a scope replaces the global set of platform services while it lives and restores the
 * earlier set when it ends, also when scopes are nested. An incomplete set is refused with an
 * exception.
 */
#include "platform/platform_services.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/monetisation/monetisation_test_support.hpp"

namespace {

TEST(PlatformServicesTest, ScopesPutTheirServicesInPlaceAndGiveThePreviousBack) {
  // A copy, so the final comparison uses the pointers as they stood before a scope was opened.
  const platform::Services before = platform::services();
  {
    montest::FakePlatform outer;
    EXPECT_EQ(platform::services().network, &outer.network);
    {
      montest::FakePlatform inner;
      EXPECT_EQ(platform::services().links, &inner.links);
    }
    EXPECT_EQ(platform::services().links, &outer.links);
  }
  EXPECT_EQ(platform::services().network, before.network);
  EXPECT_EQ(platform::services().appState, before.appState);
}

TEST(PlatformServicesTest, AScopeMustGiveEveryService) {
  montest::FakeNetwork network;
  platform::Services partial;
  partial.network = &network;
  EXPECT_THROW(platform::ScopedServices{partial}, std::invalid_argument);
}

}  // namespace
