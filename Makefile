# The two commands of a fresh machine: `make demo` and `make test`. `make run` opens the window.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: all deps build demo test test-unit test-asan test-window test-fuzz run bench clean

all: build

deps:
	@bash scripts/setup.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@bash scripts/demo.sh $(BUILD)

test: build
	@bash scripts/test.sh $(BUILD) $(ASAN_BUILD)

run: build
	@$(BUILD)/bin/Ramulet

bench: build
	@bash bench/defscan $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
