# Front door: every target does its own set-up on a fresh Debian machine.
PRESET ?= default
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)

.PHONY: all deps configure build show check bench assets music golden clean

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

# Re-composes the show's module, data/morvtune.mod, from tools/music, and
# redraws its loudness picture, docs/music-loudness.png, from a render of it.
music: build
	@python3 tools/music/morvtune.py
	@cmake --build --preset $(PRESET) -j$(JOBS) --target music_render orrow_data
	@$(BUILD)/tools/music_render/music_render data/morvtune.mod --png docs/music-loudness.png >/dev/null
	@echo "wrote docs/music-loudness.png"

# Re-creates the frame checksums the show is checked against.
golden: build
	@scripts/golden $(BUILD)

clean:
	rm -rf build
