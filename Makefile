# The two commands a newcomer needs are `make play` and `make test`; both install what is
# missing (scripts/install-deps) and build first.
JOBS ?= $(shell nproc)
# The build's own makes need not say which folder they enter.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build test test-asan test-tsan play bench bench-compare clean assets fuzz format check-format

all: build

deps:
	@bash scripts/install-deps

build/CMakeCache.txt:
	@cmake --preset dev >/dev/null

build: deps build/CMakeCache.txt
	@cmake --build build -j $(JOBS)

test: build
	@ctest --test-dir build -j $(JOBS) --output-on-failure --timeout 600

build-asan/CMakeCache.txt:
	@cmake --preset asan >/dev/null

test-asan: deps build-asan/CMakeCache.txt
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -j $(JOBS) --output-on-failure --timeout 900

# Only the main-thread hand-off test, under ThreadSanitizer (a few sources; a minute at most).
build-tsan/CMakeCache.txt:
	@cmake --preset tsan >/dev/null

test-tsan: deps build-tsan/CMakeCache.txt
	@cmake --build build-tsan -j $(JOBS)
	@ctest --test-dir build-tsan -j $(JOBS) --output-on-failure --timeout 300

# Only the game: the tests and benchmarks are not needed to play.
play: deps build/CMakeCache.txt
	@[ -x build/nutmeg ] || echo "play: the first build takes a few minutes; later ones only rebuild what changed"
	@cmake --build build -j $(JOBS) --target nutmeg
	@bash scripts/play

bench: build
	@./build/bench/nutmeg_bench

# Side by side with another build, by turns: its benchmarks, and its game binary's whole match,
# start-up and peak memory (the nutmeg beside OTHER's folder). Flags for the script go in
# COMPARE, for example COMPARE=--render for the render benchmark too.
#   make bench-compare OTHER=path/to/build/bench/nutmeg_bench [COMPARE="--render --starts 40"]
bench-compare: build
	@[ -n "$(OTHER)" ] || { echo "bench-compare: say which build, OTHER=path/to/bench/nutmeg_bench" >&2; exit 2; }
	@python3 scripts/bench-compare $(OTHER) build/bench/nutmeg_bench $(COMPARE)

# Each fuzz target for FUZZ_SECONDS (default 300) under the sanitizers; see scripts/fuzz.
fuzz: deps
	@bash scripts/fuzz

clean:
	@rm -rf build build-asan build-tsan build-fuzz

# Regenerates the committed models, textures and sounds from tools/.
assets:
	@python3 tools/make_assets.py

# Rewrites every C++ file that is not clean under .clang-format; check-format only lists them.
format:
	@git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format -i

check-format:
	@bash scripts/check-format
