# The two commands of a fresh machine: `make demo` and `make test`. `make run` opens the window;
# `make install` (PREFIX, default /usr/local; DESTDIR) installs the programs, `make package`
# builds a Debian package of them.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps configure build programs demo test run install package bench clean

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
	@bash scripts/test.sh $(BUILD) $(ASAN_BUILD)

run: programs
	@$(BUILD)/bin/Ramulet

install: programs
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: programs
	@cd $(BUILD) && cpack -G DEB

bench: build
	@bash bench/defscan $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
