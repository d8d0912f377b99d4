/*
 * Checks which tokens and messages reach subscribers, first with no URL set and then against a
 * local server process given fixed answers and faults. The networked tests start a server, build a
 * ServicesWorld on its URL, subscribe, and only then turn token registration on, so that the
 * callbacks are in place before anything can arrive. They step frames until a condition holds,
 * then a few more to catch extras. Callbacks fill local vectors, which are compared with the
 * server's own record of requests.
 */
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
  // Turning registration on a second time must not hand the token out again, hence exactly one
  // entry below.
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
  // An empty error means no log line is waited for. The other texts are matched as substrings, so
  // the last case gives just the end of its message.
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
    // With zero messages expected, the size test holds from the start, so it is the logged error
    // that ends the wait. A timeout returns -1 and fails the assertion.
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

// Messages are acknowledged once heard: the next launch is given nothing again. When the
// acknowledgement is lost the services send them again, and the game does not handle them twice.
TEST(MessagingTest, HeardMessagesAreAcknowledgedAndARepeatIsNotHandledAgain) {
  for (const bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "acknowledgements lost" : "acknowledged");
    montest::TempFolder folder;
    std::vector<std::string> faults;
    if (lost) faults.push_back("ack=fail");
    ReferenceServer server(folder.path,
                           {{"messages", {{{"id", "a"}, {"from", "studio"}}, {{"from", "news"}}}}},
                           faults);
    ASSERT_TRUE(server.running());
    montest::TempFolder data;
    std::vector<std::string> heard;
    for (int launch = 0; launch < 2; ++launch) {
      // Both launches use the same data folder, so the second world opens the store the first one
      // left behind.
      ServicesWorld w(svctest::online(server.url()), true, data.path);
      w.services->messaging().subscribeMessage(
          [&](const platform::protocol::Message& m) { heard.push_back(m.id); });
      w.services->messaging().setTokenRegistrationOnInitEnabled(true);
      // A launch given messages ends once it acknowledged them; one given none, once it asked.
      const size_t asked = server.requests("messages").size();
      // The server's record grows across launches, so the wait compares with the count at this
      // launch's start. With lost acknowledgements, the second launch starts at 1 and waits for 2.
      const size_t acked = server.requests("ack").size();
      const bool given = launch == 0 || lost;
      ASSERT_GE(w.runUntil([&] {
        return given ? server.requests("ack").size() > acked
                     : server.requests("messages").size() > asked &&
                           w.services->connection().http().idle();
      }),
                0);
      w.frames(3);
    }
    // The list spans both launches. The second message was given no id and is heard as "m2".
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "m2"}));
    const auto acks = server.requests("ack");
    // A repeat is kept from the subscriber but still acknowledged, which makes two requests in the
    // lost case.
    ASSERT_EQ(acks.size(), lost ? 2u : 1u) << "given again only when the acknowledgement was lost";
    for (const auto& a : acks) EXPECT_EQ(a["body"]["ids"], (nlohmann::json{"a", "m2"}));
  }
}

}  // namespace
