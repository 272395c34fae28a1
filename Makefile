# make run   set up, build, start Quorvix on the sample series
# make test  set up, build, run every test headless
# make asan  the tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# make bench build and run the benchmarks
# make fuzz  build the fuzz targets with clang and run each for FUZZ_SECONDS (default 600)

JOBS    ?= $(shell nproc)
BUILD   ?= build
WERROR  := $(if $(CI),ON,OFF)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test asan bench fuzz setup build clean

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DQV_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/quorvix

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

asan: setup
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BENCH=OFF"

bench: build
	$(BUILD)/bench/qv_bench

FUZZ_SECONDS ?= 600

fuzz: setup
	scripts/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-fuzz
