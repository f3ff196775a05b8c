# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

BUILD_FUZZ ?= build-fuzz
FUZZERS     = fuzz_deserialize fuzz_client_update fuzz_player_msg fuzz_orders
FUZZ_SECONDS ?= 600

.PHONY: all deps build run test test-asan bench fuzz fuzz-smoke soak clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVOK_WERROR=ON $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/cli/zarvok-cli map --seed $$(date +%s) --size M --players 2

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-smoke

$(BUILD_ASAN)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZARVOK_WERROR=ON -DZARVOK_SANITIZE=address,undefined $(CMAKE_ARGS)

test-asan: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/zarvok-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true $(BENCH_ARGS)

$(BUILD_FUZZ)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DZARVOK_FUZZ=ON

# Every fuzzer for FUZZ_SECONDS; a finding stops with the crashing input in
# $(BUILD_FUZZ)/findings.
fuzz: deps $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	@mkdir -p $(BUILD_FUZZ)/findings
	@for f in $(FUZZERS); do \
	  mkdir -p $(BUILD_FUZZ)/corpus/$$f; \
	  echo "fuzzing $$f for $(FUZZ_SECONDS) s"; \
	  $(BUILD_FUZZ)/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(BUILD_FUZZ)/findings/$$f- $(BUILD_FUZZ)/corpus/$$f fuzz/corpus/$$f || exit 1; \
	done

# A short run of every fuzzer, part of make test.
fuzz-smoke:
	$(MAKE) fuzz FUZZ_SECONDS=15

# 1000 self-play games, each replayed; not part of make test.
soak: build
	scripts/soak $(BUILD)/src/cli/zarvok-cli

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
