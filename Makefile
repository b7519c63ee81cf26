# Thin front end over CMake. `make run` and `make test` set up everything themselves.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Warnings are errors in CI, plain warnings on a developer's machine.
CMAKE_FLAGS ?= -DSV_WERROR=$(if $(CI),ON,OFF)

# Debian packages: the toolchain, the libraries the viewer links, and for the tests and the
# headless run a virtual X display with Mesa's software OpenGL.
PACKAGES = cmake make g++ pkg-config dpkg-dev \
           freeglut3-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dri \
           xvfb xauth libx11-dev libxtst-dev libxres-dev libpng-dev \
           googletest libgtest-dev

.PHONY: all deps build run test package install screenshots clean

all: build

deps:
	@scripts/deps.sh $(PACKAGES)

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && ../scripts/xvfb.sh ctest --output-on-failure -j $(JOBS)

# A .deb of the viewer in $(BUILD_DIR), its Depends worked out from the binary's libraries.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# make install PREFIX=/opt/shader-viewer (DESTDIR works as usual).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The README's pictures, made by the viewer itself on a virtual display.
screenshots: build
	scripts/screenshots.sh $(BUILD_DIR) docs

clean:
	rm -rf $(BUILD_DIR)
