/*
 * Checks which links the desktop opener hands to xdg-open and in what form, and that the process
 * helpers pass arguments on literally. The opener works through two callbacks, one that starts a
 * program and one that asks whether a scheme has a handler; a recorder supplies both, so the
 * opener tests launch nothing. Web links go out unchanged, while a market link is rewritten to a
 * page on the given store host unless a handler for it exists. The process tests at the end call
 * the real functions instead.
 */
#include "platform/link_opener.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/process_spawner.hpp"

using platform::DesktopLinkOpener;
using Strings = std::vector<std::string>;

namespace {

// Stands in for the desktop: it keeps every argument list it is asked to start, counts the handler
// questions, and answers both from its two flags.
struct Recorder {
  std::vector<Strings> spawned;
  int probes = 0;
  bool marketHandler = false;
  bool spawnWorks = true;

  // The callbacks capture this recorder by pointer, so it must outlive the opener and must not be
  // moved. The flags are read when a callback runs, not when the opener is built.
  DesktopLinkOpener opener() {
    return DesktopLinkOpener(
        "store.example.org",
        [this](const Strings& argv) {
          spawned.push_back(argv);
          return spawnWorks;
        },
        [this](std::string_view scheme) {
          ++probes;
          return scheme == "market" && marketHandler;
        });
  }
};

struct LinkCase {
  const char* link;
  bool marketHandler;
  // The link expected as the argument of xdg-open; nullopt means the link is refused and nothing
  // is started.
  std::optional<std::string> handedOver;
};

TEST(DesktopLinkOpenerTest, HandsOverOnlyWebAndStoreLinksAsOneArgument) {
  const std::vector<LinkCase> cases = {
      {"https://www.nutmeg-football.com/privacy-policy/", false,
       "https://www.nutmeg-football.com/privacy-policy/"},
      {"http://example.org/a?b=c", false, "http://example.org/a?b=c"},
      {"HTTPS://Example.org/", false, "HTTPS://Example.org/"},
      {"market://details?id=com.nutmeg.football", false,
       "https://store.example.org/store/apps/details?id=com.nutmeg.football"},
      {"market://details?id=com.nutmeg.football", true, "market://details?id=com.nutmeg.football"},
      {"market://dev?id=Nutmeg%20Football", false,
       "https://store.example.org/store/apps/dev?id=Nutmeg%20Football"},
      {"market://search?q=football", false, "https://store.example.org/store/search?q=football"},
      // The shell would run these; the opener only ever sees them as text of one argument.
      {"https://example.org/a;rm -rf ~;$(reboot)`id`|cat&x='\"'>out", false,
       "https://example.org/a;rm -rf ~;$(reboot)`id`|cat&x='\"'>out"},
      {"market://details?id=x;$(id)", false,
       "https://store.example.org/store/apps/details?id=x;$(id)"},
      {"file:///etc/passwd", false, std::nullopt},
      {"javascript:alert(1)", false, std::nullopt},
      {"ftp://example.org/file", false, std::nullopt},
      {"/usr/bin/xterm", false, std::nullopt},
      {"--help", false, std::nullopt},
      {"", false, std::nullopt},
      {"https://", false, std::nullopt},
      {"https:///etc/passwd", false, std::nullopt},
      {"https:example.org", false, std::nullopt},
      {"https://example.org/\nhttps://second.example.org", false, std::nullopt},
      {"market:details?id=x", false, std::nullopt},
      {"market://launch?id=x", false, std::nullopt},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.link);
    // A fresh recorder and opener for each case, so that neither an earlier launch nor a
    // remembered handler answer carries over.
    Recorder r;
    r.marketHandler = c.marketHandler;
    DesktopLinkOpener opener = r.opener();
    EXPECT_EQ(opener.openLink(c.link), c.handedOver.has_value());
    if (c.handedOver) {
      // Comparing the whole list proves one launch with exactly two arguments, so spaces, quotes
      // or semicolons in a link did not split it.
      EXPECT_EQ(r.spawned, (std::vector<Strings>{{"xdg-open", *c.handedOver}}));
    } else {
      EXPECT_TRUE(r.spawned.empty());
    }
  }
}

TEST(DesktopLinkOpenerTest, AsksForTheMarketHandlerOnceAndOnlyForMarketLinks) {
  Recorder r;
  DesktopLinkOpener opener = r.opener();
  opener.openLink("https://example.org/");
  EXPECT_EQ(r.probes, 0);
  opener.openLink("market://details?id=a.b");
  opener.openLink("market://details?id=c.d");
  // Two market links but one question: the opener keeps the first answer, even though that answer
  // was no.
  EXPECT_EQ(r.probes, 1);
}

TEST(DesktopLinkOpenerTest, ReportsAnOpenerThatCannotBeStarted) {
  Recorder r;
  r.spawnWorks = false;
  DesktopLinkOpener opener = r.opener();
  EXPECT_FALSE(opener.openLink("https://example.org/"));
  // The attempt was made once and its failure was passed back; there is no second try.
  EXPECT_EQ(r.spawned.size(), 1u);
}

TEST(DesktopLinkOpenerTest, ExplainsWhyALinkIsRefused) {
  Recorder r;
  DesktopLinkOpener opener = r.opener();
  std::string why;
  EXPECT_FALSE(opener.resolve("file:///etc/passwd", &why));
  // The reason has to name the offending scheme, here 'file:'.
  EXPECT_NE(why.find("'file:'"), std::string::npos) << why;
}

TEST(DesktopLinkOpenerTest, GivesTheFormAPersonCanOpenByHand) {
  Recorder r;
  DesktopLinkOpener opener = r.opener();
  EXPECT_EQ(opener.openableForm("market://details?id=com.nutmeg.football"),
            "https://store.example.org/store/apps/details?id=com.nutmeg.football");
  EXPECT_EQ(opener.openableForm("https://example.org/a"), "https://example.org/a");
  // A link that would be refused comes back as it was, so there is still something to show the
  // user.
  EXPECT_EQ(opener.openableForm("file:///etc/passwd"), "file:///etc/passwd");
  EXPECT_TRUE(r.spawned.empty());
}

TEST(ProcessSpawnerTest, ArgumentsReachTheProgramLiterallyWithoutAShell) {
  // Holds characters a shell would act on: a space, a semicolon, a pipe, substitutions, quotes, a
  // redirection and a wildcard. Without a shell they are plain text.
  const std::string tricky = "a b;echo injected|cat $(id) `id` && '\"' > /tmp/x *";
  // The printf program fills each %s with one argument, so the brackets show where an argument
  // begins and ends. Had the text been split at its spaces, the brackets would enclose other
  // pieces.
  const std::optional<std::string> out =
      platform::runAndCapture({"printf", "[%s][%s]", tricky, "second"});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "[" + tricky + "][second]");
}

TEST(ProcessSpawnerTest, AProgramThatIsNotThereIsNotStarted) {
  EXPECT_FALSE(platform::spawnDetached({"nutmeg-no-such-program-here"}));
  // An empty argument list names no program, so it has to be reported as a failure too.
  EXPECT_FALSE(platform::spawnDetached({}));
  EXPECT_FALSE(platform::runAndCapture({"nutmeg-no-such-program-here"}).has_value());
  EXPECT_FALSE(platform::runAndCapture({"false"}).has_value()) << "a failing status gives nothing";
}

}  // namespace
