# Thin front end over CMake. `make run` and `make test` set up everything themselves.

BUILD_DIR ?= build
# A second build of everything with AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
# Warnings are errors in CI, plain warnings on a developer's machine.
CMAKE_FLAGS ?= -DSV_WERROR=$(if $(CI),ON,OFF)

# Debian packages: the toolchain, the libraries the viewer links, and for the tests and the
# headless run a virtual X display with Mesa's software OpenGL.
PACKAGES = cmake make g++ pkg-config dpkg-dev \
           freeglut3-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dri \
           xvfb xauth libx11-dev libxtst-dev libxres-dev libpng-dev \
           googletest libgtest-dev \
           valgrind clang-format clang-tidy man-db groff-base apitrace

# Leak checking stays on; only the GL driver's own blocks are suppressed, and thread-local
# storage is not scanned (both explained in the suppressions file).
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0:use_tls=0 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps build build-sanitize run test test-plain test-sanitize lint package install \
        bench mutate screenshots clean

all: build

deps:
	@scripts/deps.sh $(PACKAGES)

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD_DIR)

build-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) -DSV_SANITIZE=ON -DSV_PACKAGE_TESTS=OFF -DSV_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

# The whole suite, then the whole suite again under the sanitizers, then lint.
test: test-plain test-sanitize lint

test-plain: build
	cd $(BUILD_DIR) && $(CURDIR)/scripts/xvfb.sh ctest --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize
	cd $(SANITIZE_DIR) && env $(SANITIZER_ENV) $(CURDIR)/scripts/xvfb.sh ctest --output-on-failure -j $(JOBS)

lint: build
	scripts/lint.sh $(BUILD_DIR)

# Frame cost against a bare frame, start-up stages, memory and scaling; prints figures.
bench: build
	scripts/with-display.sh $(BUILD_DIR)/bench/sv-bench examples/phong.vert examples/phong.frag

# Each mutant of tests/mutants.txt on its own, rebuilt in a scratch copy and run against the
# plain suite; lists the survivors. Not part of `make test`: it takes a good many minutes.
mutate: build
	scripts/mutate.sh $(JOBS)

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
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
