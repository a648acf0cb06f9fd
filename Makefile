# Front door: every target does its own set-up on a fresh Debian machine.
PRESET ?= default
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)

.PHONY: all deps configure build show check bench assets golden clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

build: configure
	@cmake --build --preset $(PRESET) -j$(JOBS)

# Runs the show with the default front-end (a window when a display is there).
show: build
	@scripts/show $(BUILD)

check: build
	@ctest --preset $(PRESET) -j$(JOBS)

bench: build
	@scripts/bench $(BUILD)

# Re-creates the generated art in intro/assets from the generators in tools/.
assets: deps
	@python3 tools/make_assets.py

# Re-creates the frame checksums the show is checked against.
golden: build
	@scripts/golden $(BUILD)

clean:
	rm -rf build
