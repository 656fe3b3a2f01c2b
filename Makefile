# Short commands for people; the real build is CMake (see CMakePresets.json).
.PHONY: all build demo test deps bench fuzz install package clean windows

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
	@scripts/test-windows.sh

# The five programs as Windows console executables, built with MinGW-w64
# into build/windows.
windows: deps
	cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKBTOOLS_TESTS=OFF >/dev/null
	cmake --build build/windows

bench: build
	@scripts/bench.sh build/default

fuzz: deps
	@scripts/fuzz.sh

export DESTDIR

# PREFIX sets where to install (default /usr/local); DESTDIR is honoured.
install: build
	cmake --install build/default $(if $(PREFIX),--prefix $(PREFIX))

package: build
	cd build/default && cpack

clean:
	rm -rf build
