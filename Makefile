# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

BUILD_FUZZ ?= build-fuzz
FUZZERS     = fuzz_deserialize fuzz_client_update fuzz_player_msg fuzz_orders fuzz_server_msg fuzz_hub
FUZZ_SECONDS ?= 600

.PHONY: all deps build run server play-online load install package startup-time test test-asan bench fuzz fuzz-smoke soak clean windows test-windows

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVOK_WERROR=ON $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Only the game is built for these; options go in ARGS, e.g.
# `make run ARGS="--server play.example.org"`.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target zarvok -j $(JOBS)
	$(BUILD)/src/main_pc/zarvok $(ARGS)

# The game server on loopback (ws://127.0.0.1:54775), its accounts and
# finished games in the folder server-data/; options in SERVER_ARGS.
SERVER_DATA ?= server-data
server: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target zarvok-server -j $(JOBS)
	$(BUILD)/src/gameserver/zarvok-server --data $(SERVER_DATA) $(SERVER_ARGS)

# A local server and the game pointed at it; the server stops with the game.
play-online: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target zarvok-server zarvok -j $(JOBS)
	@$(BUILD)/src/gameserver/zarvok-server --data $(SERVER_DATA) --listen 127.0.0.1:54775 & server=$$!; \
	  trap 'kill $$server 2>/dev/null; wait $$server 2>/dev/null' EXIT; \
	  sleep 0.5; $(BUILD)/src/main_pc/zarvok --server 127.0.0.1:54775 --insecure --saved-games $(SERVER_DATA)/games $(ARGS)

# A load run: a server on 127.0.0.1:54776 with a fresh data folder, and
# zarvok-load's bots against it (options in LOAD_ARGS, e.g.
# LOAD_ARGS="--bots 200 --seconds 60"); the server stops with the run.
LOAD_PORT ?= 54776
load: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target zarvok-server zarvok-load -j $(JOBS)
	@dir=$$(mktemp -d); \
	  $(BUILD)/src/gameserver/zarvok-server --data $$dir --listen 127.0.0.1:$(LOAD_PORT) 2>$$dir/server.log & server=$$!; \
	  trap 'kill $$server 2>/dev/null; wait $$server 2>/dev/null; rm -rf $$dir' EXIT; \
	  for i in $$(seq 100); do grep -q listening $$dir/server.log && break; \
	    kill -0 $$server 2>/dev/null || break; sleep 0.1; done; \
	  $(BUILD)/src/loadtool/zarvok-load --server 127.0.0.1:$(LOAD_PORT) --server-pid $$server \
	    --saved-games $$dir/games $(LOAD_ARGS)

# The program, its desktop entry and icon under PREFIX (default /usr/local;
# DESTDIR is honoured).
install: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target zarvok -j $(JOBS)
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# A .deb of the same files, written to $(BUILD)/package.
package: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target zarvok -j $(JOBS)
	cd $(BUILD) && cpack --config CPackConfig.cmake -B package
	@ls $(BUILD)/package/*.deb

# The median start-up time (process start to first frame) under Xvfb.
startup-time: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target zarvok -j $(JOBS)
	scripts/startup-time $(BUILD)/src/main_pc/zarvok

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

# Windows: zarvok.exe and zarvok-cli.exe cross-built with mingw-w64 into
# $(BUILD_WINDOWS), and the zip a player needs in $(BUILD_WINDOWS)/package.
# The libraries come from Debian's source packages, built once into a cache
# (scripts/windows-deps).
BUILD_WINDOWS ?= build-windows

windows:
	@deps=$$(scripts/windows-deps) && \
	  cmake -S . -B $(BUILD_WINDOWS) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DZARVOK_WINDOWS_DEPS="$$deps" -DZARVOK_WERROR=ON >/dev/null
	cmake --build $(BUILD_WINDOWS) --target zarvok zarvok-cli -j $(JOBS)
	cd $(BUILD_WINDOWS) && cpack -G ZIP -B package >/dev/null
	@ls -l $(BUILD_WINDOWS)/package/*.zip

# The unit and headless UI tests under Wine, self-play games compared with
# the Linux build's, and zarvok.exe clicked into an offline game under Wine
# and Xvfb (screenshots in $(BUILD_WINDOWS)/screenshots).
test-windows: windows deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target zarvok-cli -j $(JOBS)
	cmake --build $(BUILD_WINDOWS) -j $(JOBS)
	scripts/windows-test $(BUILD_WINDOWS) $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_WINDOWS)
