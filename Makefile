# The front door. Every target first installs the Debian packages that are missing.

PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
SOURCES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.h' -o -name '*.inc')

.PHONY: all demo test kill-test test-sanitized check-format check-includes format lint bench fuzz damage-sweep \
        install clean packages

all: build/build.ninja  ## The programs, in build/bin/
	cmake --build build -j $(JOBS) --target programs

# The programs beside those of `all` that a demo.sh of examples/ runs.
DEMO_PROGRAMS = text_pgm glyph_pgm canvas_driver form_driver map_driver

demo: packages all  ## Convert the files of examples/, lay text out in outline fonts, show windows and a map on Xvfb
	cmake --build build -j $(JOBS) --target $(DEMO_PROGRAMS)
	examples/demo.sh

test: build/build.ninja  ## All tests
	cmake --build build -j $(JOBS)
	ctest --test-dir build -j $(JOBS) --output-on-failure --no-tests=error

kill-test: build/build.ninja  ## Every writing verb killed at twenty moments, on inputs that take seconds
	cmake --build build -j $(JOBS) --target failures_e2e_test
	ZOR_KILL_MOMENTS=20 ZOR_KILL_SCALE=2 build/bin/failures_e2e_test \
	  --gtest_filter='*AKillAtAnyMomentLeavesOnlyWhatTheRetryTidies*'

test-sanitized: build-sanitize/build.ninja  ## The same under AddressSanitizer and UBSan
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize -j $(JOBS) --output-on-failure --no-tests=error

check-format: packages  ## Formatting, and the direction of includes between layers
	@clang-format-16 --dry-run --Werror $(SOURCES)
	tools/check_layers

check-includes: build-lint/build.ninja  ## Everything built by clang without precompiled headers
	cmake --build build-lint -j $(JOBS)

format: packages
	@clang-format-16 -i $(SOURCES)

lint: check-format build-lint/build.ninja  ## ... and clang-tidy
	run-clang-tidy-16 -quiet -j $(JOBS) -p build-lint '^$(CURDIR)/src/'

bench: all  ## Speed against yardsticks of the same run; ONLY=moss picks some
	cmake --build build -j $(JOBS) --target zorbench
	build/bin/zorbench $(ONLY)

fuzz: build-fuzz/build.ninja  ## Every fuzz target for FUZZ_SECONDS; ONLY=moss picks some
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	tools/run_fuzzers $(FUZZ_SECONDS) $(ONLY)

# The drivers beside the programs of `all` that the damage sweep runs.
SWEEP_PROGRAMS = map_driver plotout cgmtrace cgmpage type1_dump form_driver glyph_pgm text_pgm gridmake \
                 layer_sets_reader library_scan_driver tiling_driver

damage-sweep: all  ## Damaged copies of sound files of every format through the programs; ONLY=vpf picks some
	cmake --build build -j $(JOBS) --target $(SWEEP_PROGRAMS)
	tools/damage_sweep --jobs 3 $(ONLY)

install: all  ## Below PREFIX
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build build-sanitize build-fuzz build-lint

packages:
	@tools/install_packages

build/build.ninja: | packages
	cmake --preset default

build-%/build.ninja: | packages
	cmake --preset $*
