#include "platform/messaging.hpp"

#include <gtest/gtest.h>

#include "tests/platform/services_test_support.hpp"

namespace {

using svctest::ReferenceServer;
using svctest::ServicesWorld;

TEST(MessagingTest, OfflineTheTokenIsLocalAndNothingIsAsked) {
  ServicesWorld w(svctest::online(""));
  std::vector<std::string> tokens;
  w.services->messaging().subscribeToken([&](const std::string& t) { tokens.push_back(t); });
  w.services->messaging().setTokenRegistrationOnInitEnabled(true);
  w.services->messaging().setTokenRegistrationOnInitEnabled(true);
  w.frames(3);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0], "local-" + w.services->connection().installId());
}

TEST(MessagingTest, MessagesComeOnceAndBadAnswersAreNamed) {
  struct Case {
    const char* what;
    std::vector<std::string> faults;
    size_t messages;
    std::string error;
  };
  const Case cases[] = {
      {"good", {}, 2, ""},
      {"token of a wrong type",
       {"register=wrong-type"},
       0,
       "messaging registration failed: services /v1/messaging/register: answer field 'token': "
       "expected a string, got a boolean"},
      {"messages not a list",
       {"messages=wrong-type"},
       0,
       "messages not fetched: services /v1/messaging/messages: answer field 'messages': expected "
       "an array, got an object"},
      {"no messages field", {"messages=missing-field"}, 0, "'messages': missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    montest::TempFolder folder;
    ReferenceServer server(
        folder.path,
        {{"messages", {{{"from", "studio"}}, {{"from", "news"}, {"data", {{"k", 1}}}}}}}, c.faults);
    ASSERT_TRUE(server.running());
    ServicesWorld w(svctest::online(server.url()));
    montest::LogCapture log;
    std::vector<std::string> from;
    w.services->messaging().subscribeMessage(
        [&](const platform::protocol::Message& m) { from.push_back(m.from); });
    w.services->messaging().setTokenRegistrationOnInitEnabled(true);
    ASSERT_GE(w.runUntil([&] {
      return from.size() == c.messages && (c.error.empty() ? true : svctest::logged(log, c.error));
    }),
              0);
    w.frames(10);
    EXPECT_EQ(from.size(), c.messages);
    if (c.messages == 2) {
      EXPECT_EQ(from, (std::vector<std::string>{"studio", "news"}));
    }
  }
}

}  // namespace
