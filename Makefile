# Short commands for people; the real build is CMake (see CMakePresets.json).
# Each command first installs the Debian packages it needs that the machine
# lacks (scripts/install-deps.sh, lists in scripts/packages/):
#   make, make install                   build.txt
#   make uninstall                       none
#   make demo                            build.txt and demo.txt
#   make package                         build.txt and package.txt
#   make lint                            lint.txt
#   make test, make bench, make fuzz     every list
.PHONY: all build demo test deps deps-build deps-demo deps-package deps-lint deps-windows \
	bench fuzz install uninstall package clean windows lint

all: build

deps:
	@scripts/install-deps.sh

deps-build:
	@scripts/install-deps.sh build

deps-demo:
	@scripts/install-deps.sh build demo

deps-package:
	@scripts/install-deps.sh build package

deps-lint:
	@scripts/install-deps.sh lint

deps-windows:
	@scripts/install-deps.sh build windows

# The programs alone, without the tests: build/default/bin.
build: deps-build
	cmake --preset default -DKBTOOLS_TESTS=OFF >/dev/null
	cmake --build --preset default

demo: deps-demo build
	@scripts/demo.sh build/default

# Native, sanitizers, Release and Windows under Wine, with a summary.
test: deps
	@scripts/test.sh

# Formatting, trailing blanks and stray CR LF in the committed files.
lint: deps-lint
	@scripts/lint.sh

# The five programs as Windows console executables, built with MinGW-w64
# into build/windows.
windows: deps-windows
	cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKBTOOLS_TESTS=OFF >/dev/null
	cmake --build build/windows

bench: deps build
	@scripts/bench.sh build/default

fuzz: deps
	@scripts/fuzz.sh

export DESTDIR

# PREFIX sets where to install (default /usr/local); DESTDIR is honoured.
# CMake's install manifest is kept as make_install_manifest.txt, where the
# installs of the tests do not write over it.
install: build
	cmake --install build/default $(if $(PREFIX),--prefix $(PREFIX))
	cp build/default/install_manifest.txt build/default/make_install_manifest.txt

# Removes what the last make install installed (with the same DESTDIR).
uninstall:
	@scripts/uninstall.sh build/default/make_install_manifest.txt

package: deps-package build
	cd build/default && cpack

clean:
	rm -rf build
