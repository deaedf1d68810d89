# Mergefront: `make play` builds and opens the game; `make test` builds the debug build
# (AddressSanitizer + UndefinedBehaviorSanitizer), the release game with its balance proof and
# the browser build, side by side, then runs the whole test suite and the browser tests.
# Both install the Debian packages they need first.

JOBS ?= $(shell nproc)

.PHONY: play game test test-builds deps test-deps release debug balance bench check sim clean web web-serve web-test

play: game
	./build/release/mergefront

# The release build of the game program alone: no tests, no benchmarks.
game: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target mergefront

test: test-deps
	$(MAKE) --no-print-directory -j3 test-builds
	scripts/run-tests.sh build/debug $(JOBS) build/release
	scripts/run-web-tests.sh $(JOBS)

# The three builds at once: each leaves cores idle while it configures and links.
test-builds: debug balance web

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

# The browser build (build/web/) and a local server for it (MF_WEB_PORT, 8080 by default).
web:
	JOBS=$(JOBS) scripts/build-web.sh

web-serve: web
	scripts/web-serve.py build/web

# The browser tests alone (make test runs them too); the native comparison uses build/debug.
web-test:
	scripts/run-web-tests.sh $(JOBS)

clean:
	rm -rf build
