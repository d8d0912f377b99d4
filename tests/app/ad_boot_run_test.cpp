// Whole headless runs from the boot scene with the ad layer on the simulated network.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/match/match_run.hpp"

namespace {

using match_test::BinaryRun;

// A quicker clock keeps the whole run short; the flow around the match is the same.
const std::vector<std::string> kBootRun = {"--headless", "--autoplay",       "--seed",
                                           "5",          "--transform-time", "150"};

// Index of the first ad line with these keys, or the number of events when there is none.
size_t adLine(const BinaryRun& r, const std::string& format, const std::string& event,
              const std::string& position = "") {
  for (size_t i = 0; i < r.events.size(); ++i) {
    const auto& e = r.events[i];
    if (e.value("ev", "") != "ad" || e.value("format", "") != format ||
        e.value("event", "") != event)
      continue;
    if (!position.empty() && e.value("position", "") != position) continue;
    return i;
  }
  return r.events.size();
}

size_t firstOf(const BinaryRun& r, const std::string& ev) {
  for (size_t i = 0; i < r.events.size(); ++i) {
    if (r.events[i].value("ev", "") == ev) return i;
  }
  return r.events.size();
}

size_t logAt(const BinaryRun& r, const std::string& text) { return r.err.find(text); }

TEST(AdBootRun, FromBootToFullTimeTheTraceShowsEachPlacementAndTheSameSeedGivesTheSameBytes) {
  match_test::ScratchDir dir("ads");
  const auto runs = match_test::runBinaries({kBootRun, kBootRun}, dir.path, "boot");
  const BinaryRun& r = runs[0];
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("FT ", 0), 0u) << r.out;
  EXPECT_EQ(r.traceBytes, runs[1].traceBytes) << "the same seed gave another trace";

  // Before the match: the app-open ad on the splash, the two top banners, the medium rectangle.
  const size_t matchStarts = firstOf(r, "state");
  for (const auto& [format, event, position] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"app_open", "opened", ""},
           {"app_open", "closed", ""},
           {"banner", "loaded", "top_left"},
           {"banner", "loaded", "top_right"},
           {"banner", "loaded", "bottom_left"}}) {
    EXPECT_LT(adLine(r, format, event, position), matchStarts)
        << format << " " << event << " " << position;
  }
  // The log places them: the app-open ad and the top banners on the splash, the medium
  // rectangle on its loading page, before the main menu.
  const size_t splash = logAt(r, "Scene 'TaptoPlay' loaded");
  const size_t menu = logAt(r, "Scene 'SCENE1_Main_Menu' loaded");
  ASSERT_NE(splash, std::string::npos);
  ASSERT_NE(menu, std::string::npos);
  for (const char* line : {"Showing app open ad.", "Banner view loaded an ad with response",
                           "Loading Medium banner ad.", "Medium Banner loaded with response"}) {
    const size_t at = logAt(r, line);
    EXPECT_GT(at, splash) << line;
    EXPECT_LT(at, menu) << line;
  }
  // At full time: an interstitial, closed by the autoplay's press.
  const size_t result = firstOf(r, "result");
  ASSERT_LT(result, r.events.size());
  const size_t opened = adLine(r, "interstitial", "opened");
  const size_t closed = adLine(r, "interstitial", "closed");
  EXPECT_GT(opened, result);
  EXPECT_GT(closed, opened);
  ASSERT_LT(closed, r.events.size());
  EXPECT_EQ(r.events[closed].value("minute", -1), 91);
  EXPECT_NE(logAt(r, "autoplay presses 'Ad Close Button' in SCENE4_Football_Match"),
            std::string::npos);
  const auto& paid = r.events[adLine(r, "interstitial", "paid")];
  EXPECT_EQ(paid.value("value", 0), 24000);
  EXPECT_EQ(paid.value("currency", ""), "USD");
}

TEST(AdBootRun, WithEveryFailureRateAtOneEachPlacementFailsWithItsErrorAndTheGamePlaysOn) {
  match_test::ScratchDir dir("ads");
  ::setenv("NUTMEG_AD_NETWORK", "initFailureRate=1,loadFailureRate=1,openFailureRate=1", 1);
  const BinaryRun initFails = match_test::runBinary(kBootRun, dir.path, "init-fails");
  ::setenv("NUTMEG_AD_NETWORK", "loadFailureRate=1,openFailureRate=1", 1);
  const BinaryRun loadsFail = match_test::runBinary(kBootRun, dir.path, "loads-fail");
  ::unsetenv("NUTMEG_AD_NETWORK");

  for (const BinaryRun* r : {&initFails, &loadsFail}) {
    ASSERT_EQ(r->exitCode, 0) << r->err;
    EXPECT_EQ(r->out.rfind("FT ", 0), 0u) << r->out;
    for (const char* event : {"opened", "loaded", "paid"}) {
      for (const char* format : {"banner", "interstitial", "app_open", "rewarded"})
        EXPECT_EQ(adLine(*r, format, event), r->events.size()) << format << " " << event;
    }
    const std::string network = "Code: 2, Message: Network error: the request did not go through.";
    for (const std::string& line :
         {"Banner view failed to load an ad with error : " + network,
          "Medium Banner failed to load: " + network, "App open ad failed to load: " + network,
          std::string("App open ad is not ready yet."),
          std::string("Interstitial ad is not ready yet, reloading..."),
          "Interstitial ad failed to load: " + network})
      EXPECT_NE(r->err.find("[error] " + line), std::string::npos) << line;
  }
  EXPECT_NE(initFails.err.find("[error] Google Mobile Ads initialization failed."),
            std::string::npos);
  EXPECT_NE(loadsFail.err.find("[error] Rewarded ad failed to load: "), std::string::npos);
}

}  // namespace
