# Aliases for those who have make; ./run and ./test need only bash and apt.
# make run   = ./run          set up, build, start Quorvix on the sample series
# make test  = ./test         set up, build, run every test headless
# make asan  = ./test --asan  the tests under AddressSanitizer and UndefinedBehaviorSanitizer
# make bench = ./run --bench  build and run the benchmarks
# make fuzz                   build the fuzz targets with clang and run each for FUZZ_SECONDS

.PHONY: run test asan bench fuzz setup clean

run:
	./run

test:
	./test

asan:
	./test --asan

bench:
	./run --bench

setup:
	scripts/setup.sh

FUZZ_SECONDS ?= 600

fuzz: setup
	scripts/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-fuzz
