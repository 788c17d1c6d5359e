# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build
BUILD_TYPE ?= Release
JOBS       ?= $(shell nproc)

# ccache shares one cache between clones in different folders.
export CCACHE_BASEDIR    := $(CURDIR)
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_NOHASHDIR  := true

.PHONY: all setup configure build run test bench clean svg-conformance

all: build

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >/dev/null

configure: setup $(BUILD)/build.ninja

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# A real job: the example drawing (examples/badge.svg: shapes, a gradient, a
# clip, a group with opacity, text) opened, its units set, its text and its
# paths looked up, saved natively and exported as a PNG; one JSON line per
# step.
CLI := $(abspath $(BUILD))/apps/tarnolite-cli/tarnolite-cli
RUN_DIR := $(abspath $(BUILD))/run

run: build
	@mkdir -p $(RUN_DIR)
	@cd $(RUN_DIR) && $(CLI) run \
	    --cmd document.open --params '{"path":"$(CURDIR)/examples/badge.svg"}' \
	    --cmd document.setUnits --params '{"units":"Millimeters"}' \
	    --cmd document.find --params '{"kind":"Type"}' \
	    --cmd document.find --params '{"kind":"Path"}' \
	    --export badge.tarnolite --export badge.png
	@echo "wrote $(RUN_DIR)/badge.tarnolite and $(RUN_DIR)/badge.png"

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The resvg test suite through `convert`, scored against its reference
# images (not part of `make test`; the suite is read from ../shared).
svg-conformance: build
	@cmake --build $(BUILD) --target svg_png_diff >/dev/null
	@python3 tests/conformance/resvg_suite.py --cli $(CLI) --diff $(abspath $(BUILD))/tests/conformance/svg_png_diff \
	    --out $(abspath $(BUILD))/svg-conformance --jobs $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	@rm -rf $(BUILD)
