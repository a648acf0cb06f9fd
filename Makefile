# Front door: every target does its own set-up on a fresh Debian machine.
# make show installs only what building and showing need; make check and
# make bench add what the tests and benchmarks need.
PRESET ?= default
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)
# make bench RECORD=1: the whole-show recordings too.
RECORD ?= 0

.PHONY: all deps test-deps configure build show check install web web-build web-check web-dist web-bench deb deb-check bench assets music golden clean

all: build

deps:
	@scripts/install-deps show

test-deps:
	@scripts/install-deps show tests

configure: deps
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

build: configure
	@cmake --build --preset $(PRESET) -j$(JOBS)

# Runs the show with the default front-end (a window when a display is there).
# Builds only velkorin and its data: no tests, benchmarks or fuzz targets.
show: configure
	@cmake --build --preset $(PRESET) -j$(JOBS) --target velkorin
	@scripts/show $(BUILD)

# Configures again, so that a build made by make show before GoogleTest was
# there gains its tests; prints a line a test only for those that fail.
check: test-deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j$(JOBS)
	@scripts/check $(PRESET) $(JOBS)

# Installs the programs, their data, man pages, desktop entry, icons and
# AppStream metadata under PREFIX (DESTDIR as usual for a staged install).
PREFIX ?= /usr/local
install: build
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, built by dpkg-buildpackage from a clean copy of the
# tree: build/deb/orrowind_VERSION_ARCH.deb. deb-check lints, lists,
# installs into a scratch root and runs it.
deb:
	@scripts/install-deps show packaging
	@scripts/deb $(JOBS)

deb-check: deb
	@scripts/deb-check build/deb/orrowind_*.deb

# The page: the wasm build (Debian's emscripten; libxmp built from Debian's
# source the first time) of the show into build/web/, static files to serve.
web:
	@scripts/install-deps web
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j$(JOBS) --target web_page
	@echo "make web: the page is in build/web/ (python3 -m http.server -d build/web -b 127.0.0.1 8000)"

# The page's folder as build/orrowind-web-VERSION.tar.gz for a static host,
# with precompressed twins and HOSTING.md.
web-dist:
	@scripts/install-deps web
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j$(JOBS) --target web_dist
	@echo "make web-dist: $$(ls build/orrowind-web-*.tar.gz)"

# The web tests: under node against the native program (built here first),
# and the page in headless Chromium.
web-check: web-build
	@scripts/check web $(JOBS)

web-build:
	@scripts/install-deps show tests web web-tests
	@test -f build/default/build.ninja || cmake --preset default
	@cmake --build --preset default -j$(JOBS) --target velkorin
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j$(JOBS)

# The page's sizes, node against native, the whole show in headless Chromium.
web-bench: web-build
	@scripts/web-bench

# RECORD=1 adds the whole-show recordings, which take several minutes more.
bench: test-deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j$(JOBS)
	@RECORD=$(RECORD) scripts/bench $(BUILD)

# Re-creates the generated art in intro/assets from the generators in tools/.
assets:
	@scripts/install-deps tools
	@python3 tools/make_assets.py

# Re-composes the show's module, data/morvtune.mod, from tools/music, and
# redraws its loudness picture and spectrogram, docs/music-loudness.png and
# docs/music-spectrogram.png, from a render of it.
music: build
	@scripts/install-deps tools
	@python3 tools/music/morvtune.py
	@cmake --build --preset $(PRESET) -j$(JOBS) --target music_render orrow_data
	@$(BUILD)/tools/music_render/music_render data/morvtune.mod --png docs/music-loudness.png \
		--spectrogram docs/music-spectrogram.png >/dev/null
	@$(BUILD)/tools/music_render/music_render data/morvtune.mod --orders 9 --zoom 8-8 \
		--spectrogram docs/music-spectrogram-formation.png >/dev/null
	@$(BUILD)/tools/music_render/music_render data/morvtune.mod --orders 21 --zoom 20-20 \
		--spectrogram docs/music-spectrogram-drop.png >/dev/null
	@echo "wrote docs/music-loudness.png, docs/music-spectrogram.png and its close-ups"

# Re-creates the frame checksums the show is checked against.
golden: build
	@scripts/golden $(BUILD)

clean:
	rm -rf build
