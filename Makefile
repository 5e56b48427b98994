# Everything a new machine needs: `make demo` and `make test` install missing packages first.
# SANITIZE=1 builds and tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# SANITIZE=thread the test programs that start threads under ThreadSanitizer.
# BUILD=dir picks another build directory; PREFIX=dir where `make install` puts the program.

ifeq ($(SANITIZE),1)
BUILD ?= build-asan
# GCC reports false "maybe uninitialized" warnings inside the standard library (std::regex,
# std::function) under the sanitizers; keep them visible but not fatal there.
CMAKE_ARGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILES_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS=-Wno-error=maybe-uninitialized
BENCH = OFF
else ifeq ($(SANITIZE),thread)
BUILD ?= build-tsan
CMAKE_ARGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILES_TSAN=ON
BENCH = OFF
BUILD_TARGETS = --target support_tests --target db_tests --target search_tests \
  --target croupier_tests --target isc_tests --target mpi_tests
TEST_SELECTION = -L '^(support|db|search|croupier|isc|mpi)$$'
# Tests fork children that mine, while the parent keeps its worker threads; the children
# start threads of their own, which ThreadSanitizer refuses unless told otherwise.
TEST_ENV = TSAN_OPTIONS=die_after_fork=0
else
BUILD ?= build
CMAKE_ARGS = -DCMAKE_BUILD_TYPE=Release
endif

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

# What each goal needs: the program alone builds without the test frameworks, and warnings
# stop developer builds only.
DEPS = test
TESTS = ON
BENCH ?= ON
WERROR = ON
tiles install: DEPS = build
tiles install: TESTS = OFF
tiles install: BENCH = OFF
tiles install: WERROR = OFF
# Installing builds in a folder of its own, so that the developer build keeps its options.
install: BUILD = build-install

.PHONY: all deps configure build tiles test demo bench install clean

all: build

deps:
	@scripts/deps.sh $(DEPS)

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_ARGS) -DTILES_TESTS=$(TESTS) -DTILES_BENCH=$(BENCH) \
	  -DTILES_WERROR=$(WERROR) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS) $(BUILD_TARGETS)

tiles: configure
	cmake --build $(BUILD) -j $(JOBS) --target tiles

test: build
	$(TEST_ENV) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $(TEST_SELECTION)

# The shell command that prints the last value examples/tiles.conf gives the key $(1) (keys
# are case-insensitive).
example_setting = sed -n -e 's/\#.*//' -e 's/^[[:space:]]*$(1)[[:space:]]*=[[:space:]]*//Ip' \
  examples/tiles.conf | sed 's/[[:space:]]*$$//' | tail -n 1

demo: build
	cd examples && $(abspath $(BUILD))/tiles tiles.conf
	@out=$$($(call example_setting,output)); \
	  test -n "$$out" || { echo "examples/tiles.conf sets no output"; exit 1; }; \
	  echo; echo "== head of examples/$$out =="; head -n 20 "examples/$$out"
	@picture=$$($(call example_setting,picture)); \
	  test -z "$$picture" || echo "== picture of the example: examples/$$picture (open it in a browser) =="

bench: build
	@for b in $(BUILD)/bench/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; done

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-asan build-tsan build-install $(BUILD)
