# Mergefront: `make play` builds and opens the game; `make test` builds the debug build
# (AddressSanitizer + UndefinedBehaviorSanitizer) and the release game with its balance proof,
# side by side, then runs the whole test suite.
# Both install the Debian packages they need first.

JOBS ?= $(shell nproc)

.PHONY: play game test test-builds deps test-deps release debug balance bench check sim clean

play: game
	./build/release/mergefront

# The release build of the game program alone: no tests, no benchmarks.
game: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target mergefront

test: test-deps
	$(MAKE) --no-print-directory -j2 test-builds
	scripts/run-tests.sh build/debug $(JOBS) build/release

# Both builds at once: each leaves cores idle while it links.
test-builds: debug balance

deps:
	scripts/install-deps.sh

test-deps:
	scripts/install-deps.sh --test

# The release game and the ten-level balance proof, without the benchmarks' programs.
balance:
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target mergefront test_balance

release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

debug:
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

# The window front end's benchmark draws under Xvfb when there is no display: the test
# packages bring it.
bench: test-deps release
	scripts/run-benchmarks.sh build/release

check: game
	./build/release/mergefront check

# A throw-away data folder: the player's own save is never touched.
sim: game
	@data=$$(mktemp -d); ./build/release/mergefront sim --frames 3600 --data-dir "$$data"; status=$$?; \
	  rm -rf "$$data"; exit $$status

clean:
	rm -rf build
