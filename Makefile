# Everything a fresh Debian 12 machine needs, from packages to a running game.
#   make run    install what is missing, build, write the demo core, start kestrune on it
#   make test   install what is missing, build both builds, run every test
SHELL := /bin/bash
PACKAGES := g++ clang libclang-rt-14-dev cmake ninja-build pkg-config libgtest-dev libgmock-dev \
            libbenchmark-dev zlib1g-dev libsdl2-dev libstb-dev libmpg123-dev xvfb unzip python3-pil pngcheck
JOBS ?= 2
DEMO := build/demo/core
ARGS ?=

.PHONY: all deps build build-san run test clean
all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -qx 'install ok installed' || echo $$p; \
	  done | xargs); \
	if [ -z "$$missing" ]; then exit 0; fi; \
	if [ "$$(id -u)" != 0 ]; then \
	  echo "missing packages; as root run:"; \
	  echo "  DEBIAN_FRONTEND=noninteractive apt-get update && apt-get install -y --no-install-recommends $$missing"; \
	  exit 1; \
	fi; \
	echo "installing: $$missing"; \
	export DEBIAN_FRONTEND=noninteractive; \
	apt-get update && apt-get install -y --no-install-recommends $$missing

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DKESTRUNE_WERROR=ON
	cmake --build build -j $(JOBS)

build-san: deps
	cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKESTRUNE_WERROR=ON \
	  -DKESTRUNE_SANITIZE=ON -DKESTRUNE_FUZZ=ON
	cmake --build build-san -j $(JOBS)

run: build
	build/bin/mkdemo $(DEMO)
	build/bin/kestrune $(DEMO)/campaigns/missions/core/demo01.mis --assets $(DEMO) $(ARGS)

test: build build-san
	cd build && ctest --output-on-failure -j2
	cd build-san && ctest --output-on-failure -j2

clean:
	rm -rf build build-san
