# Thin wrapper over CMake: `make`, `make demo`, `make test`, `make page`, `make tidy`, `make install`, `make uninstall`.
# make, make demo and make install build the programs, the sample tables,
# the guide and the manual pages only; make test builds and runs the tests.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR  := $(if $(shell command -v ninja 2>/dev/null),-G Ninja,)
# WERROR=ON (or OFF) sets whether warnings fail the build; a build folder
# keeps the last setting it was given.
WERROR     ?=
werror      = $(if $(WERROR),cmake -S . -B $(1) -DWORDSWAP_WERROR=$(WERROR) >/dev/null,)

.PHONY: all build build-asan demo test test-plain test-asan page tidy fuzz bench install uninstall clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DWORDSWAP_SANITIZE=ON

build: $(BUILD)/CMakeCache.txt
	$(call werror,$(BUILD))
	cmake --build $(BUILD) -j $(JOBS)

build-asan: $(ASAN_BUILD)/CMakeCache.txt
	$(call werror,$(ASAN_BUILD))
	cmake --build $(ASAN_BUILD) -j $(JOBS)

demo: build
	scripts/demo.sh $(BUILD)

# The page, $(BUILD)/page/wordswap.html, with Emscripten (Debian: apt-get
# install emscripten). Its optimizer takes Debian's node modules, also when
# another node comes first on PATH.
PAGE_BUILD := $(BUILD)/page
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH),)

$(PAGE_BUILD)/CMakeCache.txt:
	emcmake cmake -S page -B $(PAGE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release

page: $(PAGE_BUILD)/CMakeCache.txt
	$(if $(WERROR),cmake -S page -B $(PAGE_BUILD) -DWORDSWAP_WERROR=$(WERROR) >/dev/null,)
	cmake --build $(PAGE_BUILD) -j $(JOBS)

# Every test, in the plain build and again under ASan and UBSan. Only these
# build the tests, and so need GoogleTest.
test: test-plain test-asan

# The page's tests run here, once, where what they need is installed (the
# configure step looks again): the page is built first. Elsewhere the
# configure step's one line says what installs it.
test-plain: build
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target wordswap_tests
	@if [ ! -f $(BUILD)/page-tests-skipped ]; then $(MAKE) --no-print-directory page; fi
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@if [ -f $(BUILD)/page-tests-skipped ]; then cat $(BUILD)/page-tests-skipped; fi

test-asan: build-asan
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target wordswap_tests
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The checks of .clang-tidy over the program's and the table tool's sources
# (src/ and tools/) as the build compiles them; fails on any finding.
# CLANG_TIDY=clang-tidy-15 picks a clang-tidy; else clang-tidy or the
# newest clang-tidy-NN is found.
tidy: $(BUILD)/CMakeCache.txt
	scripts/tidy.sh $(BUILD) $(JOBS)

# Every fuzz target (clang, libFuzzer, ASan+UBSan) for FUZZ_SECONDS each.
$(FUZZ_BUILD)/CMakeCache.txt:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DWORDSWAP_SANITIZE=ON -DWORDSWAP_FUZZ=ON -DWORDSWAP_TESTS=OFF

fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	$(call werror,$(FUZZ_BUILD))
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Times against cat, a user-space copy and sed, peak memory; needs
# hyperfine and GNU time.
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	bench/run.sh $(BUILD)

# The programs, manual pages, guide and sample tables under PREFIX, staged
# under DESTDIR when it is set: make install PREFIX=/opt/wordswap DESTDIR=/tmp/stage
# A relative PREFIX or DESTDIR is taken from the folder make runs in, by
# install and uninstall alike, so that the installed manual pages and the
# uninstall name the same absolute folders.
PREFIX  ?= /usr/local
DESTDIR ?=
prefix_path  = $(abspath $(PREFIX))
destdir_path = $(if $(DESTDIR),$(abspath $(DESTDIR)),)

install: build
	DESTDIR='$(destdir_path)' cmake --install $(BUILD) --prefix '$(prefix_path)'

# Removes what make install put under PREFIX (and DESTDIR), and the folders
# of its own it made there once they are empty.
uninstall: build
	scripts/uninstall.sh $(BUILD) '$(prefix_path)' '$(destdir_path)'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
