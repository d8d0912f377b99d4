#pragma once

#include "app/options.hpp"

/// Builds the world with every engine system and the game's components, loads the first scene
/// and runs the frame loop until the run ends; returns the process exit code.
int runGame(const Options& options);
