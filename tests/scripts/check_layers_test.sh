#!/usr/bin/env bash
# The layer seal (cmake/nutmeg_layers.cmake, scripts/check-layers) on a small tree of three layers,
# engine <- match <- frontend, and a folder no layer lists (extras/): every way of reaching a
# folder a layer may not use fails the build with the file named, and a call into a layer above
# with no include at all fails the layer's link; the allowed tree builds.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "check_layers_test: $*" >&2; exit 1; }

mkdir -p "$root/engine" "$root/match" "$root/frontend" "$root/extras"
cat >"$root/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(layers_test CXX)
include($repo/cmake/nutmeg_layers.cmake)
nutmeg_layer(engine)
nutmeg_layer(match USES engine)
nutmeg_layer(frontend USES engine match)
EOF
printf '#pragma once\nnamespace engine { int tick(); }\n' >"$root/engine/engine.hpp"
printf '#include "engine/engine.hpp"\nint engine::tick() { return 1; }\n' >"$root/engine/engine.cpp"
printf '#pragma once\n#include "engine/engine.hpp"\nnamespace match { int kick(); }\n' \
  >"$root/match/match.hpp"
printf '#include "match/match.hpp"\n#include <vector>\nint match::kick() { return engine::tick(); }\n' \
  >"$root/match/match.cpp"
printf '#pragma once\nnamespace frontend { void play(); }\n' >"$root/frontend/sound.hpp"
printf '#pragma once\nnamespace frontend { inline int volume() { return 3; } }\n' >"$root/frontend/sound.h"
printf 'inline int frontendPitch() { return 2; }\n' >"$root/frontend/sound.inl"
printf '#include "frontend/sound.hpp"\n#include "match/match.hpp"\nvoid frontend::play() { match::kick(); }\n' \
  >"$root/frontend/sound.cpp"
printf '#pragma once\ninline int extra() { return 4; }\n' >"$root/extras/extra.hpp"
printf '#pragma once\ninline int top() { return 5; }\n' >"$root/top.hpp"
# A header of the match that none of its sources includes.
printf '#pragma once\ninline int alone() { return 6; }\n' >"$root/match/alone.hpp"

build() { cmake --build "$root/build" -j 2 2>&1; }
cmake -S "$root" -B "$root/build" -G "Unix Makefiles" >/dev/null || fail "the small tree does not configure"
out=$(build) || fail "the allowed tree was refused: $out"

# Each case: the file written into a layer, its text, and what the build must say.
# A header that no source of its layer includes is checked through the layer's headers file,
# new (the build finds it) or edited.
cases=(
  'match/probe.cpp|#include "frontend/sound.hpp"\n|match/probe.cpp: error: match/ may not include frontend/sound.hpp (through match/probe.cpp:1)'
  'match/probe.cpp|#include "../frontend/sound.hpp"\n|match/probe.cpp: error: match/ may not include frontend/sound.hpp'
  'match/probe.cpp|#include <frontend/sound.hpp>\n|match/probe.cpp: error: match/ may not include frontend/sound.hpp'
  'match/probe.cpp|#define WHERE "frontend/sound.hpp"\n#include WHERE\n|match/probe.cpp: error: match/ may not include frontend/sound.hpp'
  'match/probe.cpp|#include "frontend/sound.h"\n|match/probe.cpp: error: match/ may not include frontend/sound.h'
  'match/probe.cpp|#include "frontend/sound.inl"\n|match/probe.cpp: error: match/ may not include frontend/sound.inl'
  'match/probe.cpp|#include "extras/extra.hpp"\n|match/probe.cpp: error: match/ may not include extras/extra.hpp'
  'match/probe.cpp|#include "top.hpp"\n|match/probe.cpp: error: match/ may not include top.hpp'
  'match/probe.hpp|#pragma once\n#include "frontend/sound.hpp"\n|layers/match/headers.cpp: error: match/ may not include frontend/sound.hpp (through match/probe.hpp:2)'
  'match/alone.hpp|#pragma once\n#include "frontend/sound.hpp"\n|layers/match/headers.cpp: error: match/ may not include frontend/sound.hpp (through match/alone.hpp:2)'
  'match/probe.h|#pragma once\n#include "frontend/sound.h"\n|layers/match/headers.cpp: error: match/ may not include frontend/sound.h (through match/probe.h:2)'
  'engine/probe.cpp|#include "match/match.hpp"\n|engine/probe.cpp: error: engine/ may not include match/match.hpp'
  'match/probe.cpp|namespace frontend { void play(); }\nvoid probe() { frontend::play(); }\n|frontend::play()'"'"
)
for case in "${cases[@]}"; do
  IFS='|' read -r file text expected <<<"$case"
  before=""
  [[ -f $root/$file ]] && before=$(cat "$root/$file")
  printf "$text" >"$root/$file"
  if out=$(build); then fail "$file passed the seal: $(printf "$text")"; fi
  # The line must be an error; for the call, the linker's (ld and gold quote the name apart).
  grep -F -- "$expected" <<<"$out" | grep -q "error\|undefined reference" || fail "$file: the build did not say \"$expected\": $out"
  if [[ -n $before ]]; then printf '%s\n' "$before" >"$root/$file"; else rm "$root/$file"; fi
  out=$(build) || fail "the tree was still refused once $file was put back: $out"
done

# ccache writes the paths relative to where the compiler ran: they are read from there, and a
# dependency file whose paths lead nowhere is refused rather than passed.
mkdir -p "$root/build/match/deep"
printf 'match/probe.cpp.o: ../../match/match.cpp \\\n ../../frontend/sound.hpp\n' \
  >"$root/build/match/deep/probe.cpp.o.d"
if out=$("$repo/scripts/check-layers" --root "$root" --cwd "$root/build/match" match engine -- \
  "$root/build/match/deep/probe.cpp.o" 2>&1); then
  fail "a relative path into frontend/ passed"
fi
grep -qF 'match/match.cpp: error: match/ may not include frontend/sound.hpp' <<<"$out" ||
  fail "the relative paths were not read from where the compiler ran: $out"
if out=$("$repo/scripts/check-layers" --root "$root" --cwd "$root/build" match engine -- \
  "$root/build/match/deep/probe.cpp.o" 2>&1); then
  fail "paths that lead nowhere passed"
fi
grep -qF 'which is not there' <<<"$out" || fail "no word of the paths that lead nowhere: $out"
echo "check_layers_test: ok"
