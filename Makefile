# Entry points: make run (vornview on the demo pack), make test, make bench, make fuzz,
# make install and make uninstall (PREFIX=/usr/local, DESTDIR honoured), make docs.
DEBIAN_PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev \
	libbenchmark-dev libsdl2-dev libx11-dev libpng-dev zlib1g-dev libfreetype-dev fonts-pc fonts-pc-extra \
	hershey-fonts-data libgif-dev libcli11-dev libzip-dev libdeflate-dev zip man-db python3
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
# Real art files beside the project; the SAUCE fuzzer starts from all of them when they are
# there, the ANSI, RIP and BIN fuzzers from their own folder, the formats fuzzer from the
# XBin folder and the one of other formats.
CORPUS_DIR := ../shared/corpus
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# What make run and make install build: the programs (and the install's icon); the
# benchmarks only make bench builds.
PROGRAMS := vornview vornview-window memberlist
# make run's copy of the demo pack: screenshots and recordings land there, not in demo/.
RUN_DIR := $(RELEASE_DIR)/demo
# Compiler cache, when the machine has one: rebuilds of unchanged sources cost nothing.
CCACHE := $(shell command -v ccache 2>/dev/null)
LAUNCHER := $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE))

.PHONY: all programs deps run intro test bench fuzz install uninstall clean web web-serve web-test docs

all: programs
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target vornview_icon

# The install prefix is compiled into nothing, so a new PREFIX builds nothing again.
programs: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVV_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DVV_CORPUS_DIR=$(abspath $(CORPUS_DIR)) $(LAUNCHER)
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target $(PROGRAMS)

# Installs the Debian packages that are missing, and only those.
deps:
	@missing=""; for p in $(DEBIAN_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update && $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

run: programs
	mkdir -p $(RUN_DIR) && cp -r demo/. $(RUN_DIR)/
	cd $(RUN_DIR) && $(abspath $(RELEASE_DIR))/apps/vornview

intro: programs
	$(RELEASE_DIR)/apps/memberlist

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVV_SANITIZE=ON -DVV_BENCH=OFF $(LAUNCHER)
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# Benchmarks that need the art corpus (CORPUS_DIR) skip with a note when it is missing.
bench: programs
	cmake -S . -B $(RELEASE_DIR) -DVV_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@for b in $(RELEASE_DIR)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; (cd bench && ../$$b) || { echo "$$b failed"; exit 1; }; \
	done
	bench/render_compare.sh $(RELEASE_DIR) $(CORPUS_DIR)

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS on a fresh copy
# of its seeds; logs go to build/fuzz/logs/, findings to build/fuzz/artifacts/<target>/.
# Prints each target's executions a second, total executions and findings (crashes, leaks,
# timeouts; slow inputs are kept but are no finding); exits non-zero when any target found
# something or did not run. FUZZ_TARGETS="ansi bin" runs only those (default: every one).
# FUZZ_SEED=n fixes libFuzzer's random seed, so that a run can be repeated (default: a new
# seed each run).
# The targets' drive folders go in one folder in /dev/shm (or the temp folder), removed
# when the run ends, also after a finding or Ctrl-C.
# Each target is the only process on its corpus folder, so it does not re-read the folder
# (-reload=0): the re-reading ran inputs again that the target had run already.
FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_SEED ?=
fuzz: deps
	@$(MAKE) --no-print-directory deps DEBIAN_PACKAGES="$(FUZZ_PACKAGES)"
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DVV_FUZZ=ON -DVV_TESTS=OFF -DVV_BENCH=OFF $(LAUNCHER)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	@folders=$$(mktemp -d -p /dev/shm vvfuzz-XXXXXX 2>/dev/null || mktemp -d -t vvfuzz-XXXXXX); \
	trap 'rm -rf "$$folders"' EXIT; trap 'exit 130' INT TERM; \
	failed=""; for t in $(if $(FUZZ_TARGETS),$(FUZZ_TARGETS),$$(cat $(FUZZ_DIR)/fuzz/targets.txt)); do \
	  corpus=$(FUZZ_DIR)/corpus/$$t; artifacts=$(FUZZ_DIR)/artifacts/$$t; log=$(FUZZ_DIR)/logs/$$t.log; \
	  rm -rf $$corpus $$artifacts && mkdir -p $$corpus $$artifacts $(FUZZ_DIR)/logs && cp fuzz/seeds/$$t/* $$corpus/; \
	  if [ $$t = sauce ] && [ -d $(CORPUS_DIR) ]; then cp $(CORPUS_DIR)/*/* $$corpus/; fi; \
	  if [ $$t = formats ] && [ -d $(CORPUS_DIR) ]; then cp $(CORPUS_DIR)/xbin/* $(CORPUS_DIR)/other/* $$corpus/ 2>/dev/null; true; fi; \
	  if [ -d $(CORPUS_DIR)/$$t ]; then cp $(CORPUS_DIR)/$$t/* $$corpus/; fi; \
	  VV_FUZZ_FOLDERS=$$folders $(FUZZ_DIR)/fuzz/fuzz_$$t $$corpus -max_total_time=$(FUZZ_SECONDS) \
	    -reload=0 -print_final_stats=1 $(if $(FUZZ_SEED),-seed=$(FUZZ_SEED)) -artifact_prefix=$$artifacts/ \
	    >$$log 2>&1; status=$$?; \
	  if grep -q "run interrupted" $$log; then echo "fuzz_$$t interrupted"; exit 130; fi; \
	  runs=$$(sed -n 's/^stat::number_of_executed_units: *//p' $$log); \
	  rate=$$(sed -n 's/^stat::average_exec_per_sec: *//p' $$log); \
	  if [ -z "$$runs" ]; then runs=$$(sed -n 's/^#\([0-9]*\).*/\1/p' $$log | tail -n 1); fi; \
	  findings=$$(ls $$artifacts | grep -vc '^slow-unit-'); \
	  printf 'fuzz_%-10s %4s s: %8s per second, %10s runs, %s findings\n' $$t $(FUZZ_SECONDS) \
	    "$${rate:-?}" "$${runs:-?}" $$findings; \
	  if [ $$status -ne 0 ] || [ $$findings -ne 0 ]; then \
	    echo "fuzz_$$t FAILED (log: $$log)"; tail -n 30 $$log; failed="$$failed $$t"; \
	  fi; \
	done; \
	if [ -n "$$failed" ]; then \
	  for t in $$failed; do grep -h -m 3 -E "invariant broken|ERROR:|runtime error|Test unit written" \
	    $(FUZZ_DIR)/logs/$$t.log | sed "s/^/fuzz_$$t: /"; done; \
	  echo "Fuzzing found problems in:$$failed"; exit 1; \
	fi

# The programs, vornview-window, the manual pages, the demo pack, a desktop entry and its
# icon; the list of what was installed stays in $(RELEASE_DIR)/install_manifest.txt.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR)

# Removes exactly the files of the last install (give the same DESTDIR), and the demo
# pack's folders once they are empty.
uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(RELEASE_DIR)/install_manifest.txt -P cmake/Uninstall.cmake

# The web build: build/web holds the page, the two programs' .js/.wasm and the demo pack.
# The build-time generators run natively (build/web-host); emscripten compiles the rest.
WEB_PACKAGES := emscripten chromium python3
WEB_HOST_DIR := build/web-host
WEB_WASM_DIR := build/web-wasm
WEB_DIR := build/web
WEB_ENV := NODE_PATH=/usr/share/nodejs
web: deps
	@$(MAKE) --no-print-directory deps DEBIAN_PACKAGES="$(WEB_PACKAGES)"
	cmake -S . -B $(WEB_HOST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVV_TESTS=OFF -DVV_BENCH=OFF $(LAUNCHER)
	ninja -C $(WEB_HOST_DIR) $$(ninja -C $(WEB_HOST_DIR) -t targets all | sed -n 's|^\(generated/[^:]*\): .*|\1|p')
	$(WEB_ENV) emcmake cmake -S web -B $(WEB_WASM_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DVV_GENERATED_DIR=$(abspath $(WEB_HOST_DIR))/generated -DVV_WEB_OUT=$(abspath $(WEB_DIR)) $(LAUNCHER)
	$(WEB_ENV) cmake --build $(WEB_WASM_DIR) -j $(JOBS)
	@du -cb $(WEB_DIR)/* | tail -n 1 | awk '{printf "build/web: %.2f MB\n", $$1 / 1e6}'

# The README's pictures made again by this build (docs/make_pictures.sh), the web page's
# with headless Chromium on build/web; look at each one before committing it.
docs: programs web
	docs/make_pictures.sh $(RELEASE_DIR)/apps docs --web $(WEB_DIR)

web-serve: web
	@echo "Serving $(WEB_DIR) on http://127.0.0.1:8000/"
	cd $(WEB_DIR) && python3 -m http.server 8000 --bind 127.0.0.1

# The browser tests: headless Chromium against the page and the native headless runner.
web-test: web
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVV_SANITIZE=ON -DVV_BENCH=OFF $(LAUNCHER)
	cmake --build $(TEST_DIR) -j $(JOBS) --target vornview memberlist
	cd $(TEST_DIR) && ctest --output-on-failure -L '^web$$'

clean:
	rm -rf build
