# Short commands for people; the real build is CMake (see CMakePresets.json).
.PHONY: all build demo test test-default test-asan deps bench fuzz install clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default

demo: build
	@scripts/demo.sh build/default

test: deps
	cmake --preset default
	cmake --build --preset default
	ctest --preset default
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

bench: build
	@scripts/bench.sh build/default

fuzz: deps
	@scripts/fuzz.sh

install: build
	cmake --install build/default $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf build
