# Entry points: make run (vornview on the demo pack), make test, make bench, make fuzz.
DEBIAN_PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev \
	libbenchmark-dev libsdl2-dev libpng-dev zlib1g-dev console-data console-setup-linux
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
JOBS ?= $(shell nproc)

.PHONY: all deps run intro test bench fuzz clean

all: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVV_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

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

run: all
	cd demo && ../$(RELEASE_DIR)/apps/vornview

intro: all
	$(RELEASE_DIR)/apps/memberlist

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVV_SANITIZE=ON -DVV_BENCH=OFF
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: all
	cmake -S . -B $(RELEASE_DIR) -DVV_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@for b in $(RELEASE_DIR)/bench/bench_*; do [ -x "$$b" ] && (cd bench && ../$$b) || true; done

fuzz: deps
	@echo "No fuzz targets yet."

clean:
	rm -rf build
