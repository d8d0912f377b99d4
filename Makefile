# The two commands a newcomer needs are `make play` and `make test`; both install what is
# missing (scripts/install-deps) and build first.
JOBS ?= $(shell nproc)

.PHONY: all deps build test test-asan play bench clean assets format check-format

all: build

deps:
	@bash scripts/install-deps

build/CMakeCache.txt:
	@cmake --preset dev >/dev/null

build: deps build/CMakeCache.txt
	@cmake --build build -j $(JOBS)

test: build
	@ctest --test-dir build -j $(JOBS) --output-on-failure --timeout 600 --repeat until-pass:2

build-asan/CMakeCache.txt:
	@cmake --preset asan >/dev/null

test-asan: deps build-asan/CMakeCache.txt
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -j $(JOBS) --output-on-failure --timeout 900 --repeat until-pass:2

play: build
	@bash scripts/play

bench: build
	@./build/bench/nutmeg_bench

clean:
	@rm -rf build build-asan

# Regenerates the committed models, textures and sounds from tools/.
assets:
	@python3 tools/make_assets.py

# Rewrites every C++ file that is not clean under .clang-format; check-format only lists them.
format:
	@git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format -i

check-format:
	@bash scripts/check-format
