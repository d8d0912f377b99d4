/*
 * Checks that copying text fails while SDL video is not running, and that the failure leaves
 * exactly one log line.
 */
#include "platform/clipboard.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/monetisation/monetisation_test_support.hpp"

namespace {

TEST(SdlClipboard, WithoutAWindowNothingIsCopiedAndTheLogSaysSo) {
  // SDL keeps its video state for the whole process, so the premise is gone once another test has
  // started it.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "another test of this run started video";
  montest::LogCapture log;
  platform::SdlClipboard clipboard;
  EXPECT_FALSE(clipboard.setText("I'm Playing Nutmeg\nhttps://example.org/"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("clipboard"), std::string::npos) << log.lines()[0];
}

}  // namespace
