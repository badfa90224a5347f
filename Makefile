# The commands of the README. The everyday build is build/ (optimised, -O2, but not across
# files, so that an edit relinks fast); what is shipped or measured is built in build-release/,
# the same with link-time optimisation: `make deb`, `make install`, `make bench` and
# scripts/measure-*.sh.
BUILD ?= build
RELEASE_BUILD ?= build-release
JOBS ?= $(shell nproc)

# Fuzz targets of the saved-game and settings readers, built with clang in build-fuzz/;
# `make test` runs each for FUZZ_SECONDS, `make fuzz-run FUZZ_SECONDS=600` for longer.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30

# The monkey test and the soak of simulated games, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, with the whole-program fault tests; `make test`
# runs them.
ASAN_BUILD ?= build-asan

# wopple-cli with ThreadSanitizer in build-tsan/, for the simulation's jobs on threads.
TSAN_BUILD ?= build-tsan

# The game for the browser, built with emscripten in build-web/ (the page in build-web/site/);
# its libraries are built once into ~/.cache/wopple-web/.
WEB_BUILD ?= build-web

.PHONY: all deps configure build release check run install deb lint test bench fuzz fuzz-run sanitize sanitize-run tsan sheet shots clean web web-test web-play

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

release: deps
	@cmake -S . -B $(RELEASE_BUILD) -DWOPPLE_LTO=ON >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS)

# The edit loop: the build, then the fast tier (the unit tests and the headless desktop tests
# but the monkey); the other tiers are `ctest -L audio|e2e|package|web`, all of them `make test`.
check: build
	@cd $(BUILD) && ctest -j $(JOBS) -L '^(unit|desktop)$$' -LE '^monkey$$' --no-tests=error --output-on-failure

# Starts the game from the build; its settings file is build/bin/WOPPLE.INI.
run: build
	@$(BUILD)/bin/wopple

lint: build
	@bash scripts/lint.sh $(BUILD)

# Installs into PREFIX (default /usr/local; PREFIX=~/.local for one user), through sudo
# when the prefix is not writable.
PREFIX ?= /usr/local
install: release
	@if [ -w "$(PREFIX)" ] || { [ ! -e "$(PREFIX)" ] && mkdir -p "$(PREFIX)" 2>/dev/null; }; then \
	  cmake --install $(RELEASE_BUILD) --prefix "$(PREFIX)"; \
	else sudo cmake --install $(RELEASE_BUILD) --prefix "$(PREFIX)"; fi

# The Debian package: build-release/wopple_VERSION-REVISION_ARCH.deb (CPack).
deb: release
	@cd $(RELEASE_BUILD) && cpack -G DEB | sed -n 's/^CPack: - package: \(.*\) generated\./\1/p'

test: build fuzz sanitize tsan web-test
	@bash scripts/lint.sh $(BUILD)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@cd $(ASAN_BUILD) && ctest --output-on-failure -L monkey
	@cd $(TSAN_BUILD) && ctest --output-on-failure -L threads
	@bash scripts/fuzz.sh $(FUZZ_BUILD)/bin $(FUZZ_SECONDS)

fuzz: deps
	@CXX=clang++ CC=clang cmake -S . -B $(FUZZ_BUILD) -DWOPPLE_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz-run: fuzz
	@bash scripts/fuzz.sh $(FUZZ_BUILD)/bin $(FUZZ_SECONDS)

sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -DWOPPLE_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target monkey_tests shell_tests wopple-cli

tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -DWOPPLE_TSAN=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target wopple-cli

sanitize-run: sanitize
	@cd $(ASAN_BUILD) && ctest --output-on-failure -L monkey

bench: release
	@$(RELEASE_BUILD)/bin/wopple-bench
	@$(RELEASE_BUILD)/bin/wopple-bench-dib
	@$(RELEASE_BUILD)/bin/wopple-bench-boxes
	@$(RELEASE_BUILD)/bin/wopple-bench-step

sheet: build
	@$(BUILD)/bin/wopple-sheet $(BUILD)/sheet.png
	@echo "wrote $(BUILD)/sheet.png"
	@# The same in grey, and as the red-green blind see it (deuteranopia), to check the stones.
	@if command -v convert >/dev/null; then \
	  convert $(BUILD)/sheet.png -colorspace Gray $(BUILD)/sheet-grey.png && \
	  convert $(BUILD)/sheet.png -color-matrix "0.625 0.375 0 0.7 0.3 0 0 0.3 0.7" $(BUILD)/sheet-deutan.png && \
	  echo "wrote $(BUILD)/sheet-grey.png and $(BUILD)/sheet-deutan.png"; fi

# Screenshots for review: every screenshot program of the build writes into build/shots.
shots: build
	@bash scripts/shots.sh $(BUILD)/bin $(BUILD)/shots

web: build
	@bash scripts/web-build.sh $(BUILD) $(WEB_BUILD)

# The page in headless Chromium: load, play, save, reload, load, idle.
# In a network namespace of its own where it can (as root): the test's server meets no other.
web-test: web
	@if unshare -n true 2>/dev/null; then unshare -n bash tests/web/run.sh $(WEB_BUILD)/site; \
	else bash tests/web/run.sh $(WEB_BUILD)/site; fi

# A whole game in the page, played as a person would, the tab closed and the game loaded
# again (some minutes; not part of `make test`): figures and screenshots in build-web/web-play.
web-play: web
	@if unshare -n true 2>/dev/null; then unshare -n bash tests/web/run.sh $(WEB_BUILD)/site $(WEB_BUILD)/web-play whole_game.js; \
	else bash tests/web/run.sh $(WEB_BUILD)/site $(WEB_BUILD)/web-play whole_game.js; fi

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(ASAN_BUILD) $(WEB_BUILD)
