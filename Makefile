# Everything a new machine needs: `make demo` and `make test`.
# SANITIZE=1 builds and tests under AddressSanitizer and UndefinedBehaviorSanitizer.
# BUILD=dir picks another build directory.

ifeq ($(SANITIZE),1)
BUILD ?= build-asan
# GCC reports false "maybe uninitialized" warnings inside the standard library (std::regex,
# std::function) under the sanitizers; keep them visible but not fatal there.
CMAKE_ARGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILES_SANITIZE=ON -DTILES_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-Wno-error=maybe-uninitialized
else
BUILD ?= build
CMAKE_ARGS = -DCMAKE_BUILD_TYPE=Release
endif

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test demo bench clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	cd examples && $(abspath $(BUILD))/tiles tiles.conf
	@out=$$(sed -n -e 's/#.*//' -e 's/^[[:space:]]*[Oo][Uu][Tt][Pp][Uu][Tt][[:space:]]*=[[:space:]]*//p' \
	    examples/tiles.conf | sed 's/[[:space:]]*$$//' | tail -n 1); \
	  test -n "$$out" || { echo "examples/tiles.conf sets no output"; exit 1; }; \
	  echo; echo "== head of examples/$$out =="; head -n 20 "examples/$$out"

bench: build
	@for b in $(BUILD)/bench/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; done

clean:
	rm -rf build build-asan $(BUILD)
