# Mergefront: `make play` builds and opens the game; `make test` builds the debug build
# (AddressSanitizer + UndefinedBehaviorSanitizer) and runs the whole test suite.
# Both install the Debian packages they need first.

JOBS ?= $(shell nproc)

.PHONY: play test deps test-deps release debug bench check sim clean

play: deps release
	./build/release/mergefront

test: test-deps debug
	scripts/run-tests.sh build/debug $(JOBS)

deps:
	scripts/install-deps.sh

test-deps:
	scripts/install-deps.sh --test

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

check: deps release
	./build/release/mergefront check

sim: deps release
	./build/release/mergefront sim --frames 3600

clean:
	rm -rf build
