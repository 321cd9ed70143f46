# The two commands of a fresh machine: `make demo` and `make test`. `make test` runs the four
# parts of the test suite, each also a target of its own: `make test-unit` (unit and
# integration tests), `make test-window` (the real window under Xvfb), `make test-asan` (the
# tests built with the sanitizers), `make test-fuzz` (a bounded run of every fuzz target).
# `make run` opens the window;
# `make install` (PREFIX, default /usr/local; DESTDIR) installs the programs, stripped; `make
# package` builds a Debian package of them.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps configure build programs demo test test-unit test-window test-asan test-fuzz run install \
        package bench clean

all: build

deps:
	@bash scripts/setup.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the programs (and their files), not the tests.
programs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target programs

demo: deps
	@bash scripts/demo.sh $(BUILD)

test: build
	@bash scripts/test.sh all $(BUILD) $(ASAN_BUILD)

test-unit: build
	@bash scripts/test.sh unit $(BUILD)

test-window: build
	@bash scripts/test.sh window $(BUILD)

test-asan: deps
	@bash scripts/test.sh asan $(BUILD) $(ASAN_BUILD)

test-fuzz: deps
	@bash scripts/test.sh fuzz

run: programs
	@$(BUILD)/bin/Ramulet

install: programs
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

package: programs
	@cd $(BUILD) && cpack -G DEB

bench: build
	@bash bench/defscan $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
