/*
 * Parses the command line, then runs the game unless parsing ended it.
 */
#include <cstdio>

#include "app/game_app.hpp"
#include "app/options.hpp"

int main(int argc, char** argv) {
  Options options;
  if (auto code = parseOptions(argc, argv, options)) return *code;
  return runGame(options);
}
