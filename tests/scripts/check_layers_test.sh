#!/usr/bin/env bash
# scripts/check-layers against a small tree: an include from a folder a layer may not use fails
# it, in a source and in a header alike, naming the file and the line; allowed ones pass.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/match" "$root/frontend" "$root/engine"
printf '#include "engine/core/world.hpp"\n#include "match/sphere.hpp"\n#include <vector>\n' >"$root/match/ok.cpp"
fail() { echo "check_layers_test: $*" >&2; exit 1; }

CHECK_LAYERS_ROOT=$root "$script" match engine platform 2>/dev/null || fail "allowed includes were refused"

printf '#pragma once\n  #  include "frontend/sound_manager.hpp"\n' >"$root/match/wrong.hpp"
if out=$(CHECK_LAYERS_ROOT=$root "$script" match engine platform 2>&1); then
  fail "an upward include in a header passed"
fi
grep -q 'match/wrong.hpp:2: error: match/ may not include "frontend/sound_manager.hpp"' <<<"$out" ||
  fail "the message does not name the file, the line and the header: $out"

rm "$root/match/wrong.hpp"
printf '#include "match/sphere.hpp"\n' >"$root/engine/back.cpp"
if CHECK_LAYERS_ROOT=$root "$script" engine 2>/dev/null; then fail "engine reached the match"; fi
echo "check_layers_test: ok"
