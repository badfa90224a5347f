# The commands of the README. Everything builds in build/.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test bench sheet clean

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/bin/wopple-bench
	@$(BUILD)/bin/wopple-bench-dib

sheet: build
	@$(BUILD)/bin/wopple-sheet $(BUILD)/sheet.png
	@echo "wrote $(BUILD)/sheet.png"

clean:
	rm -rf $(BUILD)
