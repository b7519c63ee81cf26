# Thin front end over CMake. `make run` and `make test` set up everything themselves.

BUILD_DIR ?= build
# A second build of everything with AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_DIR ?= build-sanitize
# The Debian package's own build, with Debian's flags.
PACKAGE_DIR ?= build-package
# The suites whose code runs threads, built with ThreadSanitizer.
TSAN_DIR ?= build-tsan
# The fuzz targets, built with clang's libFuzzer.
FUZZ_DIR ?= build-fuzz
JOBS ?= $(shell nproc)
# Warnings are errors in CI, plain warnings on a developer's machine.
CMAKE_FLAGS ?= -DSV_WERROR=$(if $(CI),ON,OFF)

# The Windows build (make windows) and its static libraries.
WINDOWS_DIR ?= build-windows

# Debian packages, each set installed by the targets that need it. Building and running the
# viewer (make build, make run): the toolchain, the libraries the viewer links (EGL for frames
# without a display), and a virtual X display with Mesa's software OpenGL and the screenshot
# tool's libraries (make screenshots, make bench).
PACKAGES = cmake make g++ pkg-config \
           freeglut3-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dri libegl-dev \
           xvfb xauth libx11-dev libxtst-dev libxres-dev libpng-dev \
           libjpeg62-turbo-dev libassimp-dev
# BMP, TGA, PNM, HDR, GIF and PSD images and the noise volume: stb's headers, compiled in.
PACKAGES += libstb-dev
# --audio FILE: libsndfile decodes the sound (WAV, FLAC, Ogg Vorbis, MP3), KissFFT's real
# transform makes its spectrum (BSD; FFTW is GPL).
PACKAGES += libsndfile1-dev libkissfft-dev
# The uniforms' panel (Dear ImGui, with its GLUT and OpenGL 2 backends) and OSC's messages.
PACKAGES += libimgui-dev liblo-dev
# Videos (--output clip.mp4): ffmpeg, run by the viewer; the tests and the benchmark use it.
VIDEO_PACKAGES = ffmpeg
# The Debian package (make package): dpkg's build tools (flags, changelog, the libraries'
# packages) and file, which CPack runs to find the binaries whose libraries it looks up.
PACKAGE_PACKAGES = dpkg-dev file
# The test suites (make test): GoogleTest, valgrind, man for the manual page, the package's
# tools and its checkers, apitrace for the call trace.
TEST_PACKAGES = googletest libgtest-dev valgrind man-db groff-base $(PACKAGE_PACKAGES) \
                lintian devscripts apitrace
# ffprobe for the videos' frames, GNU parallel for the README's recipe of shards.
TEST_PACKAGES += $(VIDEO_PACKAGES) parallel
# oscsend, the OSC client the tests send messages with.
TEST_PACKAGES += liblo-tools
LINT_PACKAGES = clang-format clang-tidy
# make windows: the MinGW-w64 cross compiler (POSIX threads) and zip; the sources of the
# libraries come from Debian's archive (scripts/windows-deps.sh).
WINDOWS_PACKAGES = cmake make dpkg-dev g++-mingw-w64-x86-64-posix zip
# assimp's Windows build (--mesh) takes utf8cpp's headers from here, and patch for its source.
WINDOWS_PACKAGES += libutfcpp-dev patch
# stb's headers, the same the Linux build compiles, copied into the Windows libraries' prefix.
WINDOWS_PACKAGES += libstb-dev
# The Windows suite: wine, on the virtual display. wine only recommends the libraries its X
# driver and opengl32 load, so they are named here.
WINE_PACKAGES = wine wine64 unzip xvfb xauth libgl1 libgl1-mesa-dri libxrender1 libxrandr2 \
                libxi6 libxcursor1 libxinerama1 libxfixes3 libxcomposite1 libxxf86vm1

# clang and its libFuzzer runtime, for the fuzz targets (make test-fuzz, make fuzz).
FUZZ_PACKAGES = clang libclang-rt-14-dev
# How long each fuzz target runs: in make test (short, for CI's time on two cores), and in
# make fuzz, for the long search.
FUZZ_SECONDS ?= 10
FUZZ_LONG_SECONDS ?= 600

# Leak checking stays on; only the GL driver's own blocks are suppressed, and thread-local
# storage is not scanned (both explained in the suppressions file).
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0:use_tls=0 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The tests ThreadSanitizer runs (a ctest -R pattern): those of the code that starts threads,
# the PNG encoders of --frame and --frames. A suite whose code starts threads adds its name
# here, and its test executable to TSAN_TARGETS. AnotherUser: a viewer run as another user
# from a clone only its owner may enter, which every stage's environment must reach.
TSAN_TESTS = PngWriter|FrameOutput|RenderToFiles|InterruptedFrames|WatchObjects|AnotherUser|FramesAnywhere
TSAN_TARGETS = shader-viewer unit_tests gl_tests e2e_tests anywhere_tests
# A report stops the process at once; the GL driver's and Xlib's own are suppressed by
# library name (see the file).
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitizer/tsan.supp

# A virtual display for each test ctest runs at once: a test that opens windows has one to
# itself (scripts/on-a-display.sh), so those tests need not take turns.
DISPLAYS = SV_DISPLAY_COUNT=$(JOBS)

.PHONY: all deps test-deps deps-fuzz build build-tests build-sanitize build-fuzz run test \
        test-plain test-softpipe test-sanitize test-fuzz test-windows fuzz windows lint package \
        install uninstall bench mutate screenshots clean build-tsan test-tsan

all: build

deps:
	@scripts/deps.sh $(PACKAGES)

test-deps:
	@scripts/deps.sh $(PACKAGES) $(TEST_PACKAGES)

deps-fuzz:
	@scripts/deps.sh $(PACKAGES) $(FUZZ_PACKAGES)

# The viewer and the screenshot tool; a build folder made by make test keeps its tests.
CONFIGURE = cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DSV_TOOLS=ON \
            $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-DBUILD_TESTING=OFF)
build: deps
	$(CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-tests: test-deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DBUILD_TESTING=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The viewer alone: a user trying it needs neither the benchmarks nor the screenshot tool.
run: deps
	$(CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target shader-viewer
	@scripts/run.sh $(BUILD_DIR)

build-sanitize: test-deps
	cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) -DSV_SANITIZE=ON -DSV_PACKAGE_TESTS=OFF -DSV_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

# Only the executables of TSAN_TESTS: the rest of the suite has no threads of its own.
build-tsan: test-deps
	cmake -S . -B $(TSAN_DIR) $(CMAKE_FLAGS) -DSV_TSAN=ON -DSV_PACKAGE_TESTS=OFF -DSV_BENCH=OFF
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_TARGETS)

build-fuzz: deps-fuzz
	cmake -S . -B $(FUZZ_DIR) $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++ -DSV_FUZZ=ON \
	      -DBUILD_TESTING=OFF -DSV_BENCH=OFF -DSV_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target sv_fuzzers

# The whole suite; the GL and end-to-end suites on a second driver; the whole suite under
# the sanitizers; the suites with threads under ThreadSanitizer; each fuzz target for a short
# while; the Windows build through the end-to-end suite; lint.
test: test-plain test-softpipe test-sanitize test-tsan test-fuzz test-windows lint

test-plain: build-tests
	cd $(BUILD_DIR) && $(DISPLAYS) $(CURDIR)/scripts/xvfb.sh ctest --output-on-failure -j $(JOBS)

# Mesa's softpipe instead of llvmpipe: what holds on one driver only is not the viewer's.
# The documented commands check the pages, not the driver: llvmpipe runs them in test-plain,
# and softpipe would take minutes over their many frames.
test-softpipe: build-tests
	cd $(BUILD_DIR) && GALLIUM_DRIVER=softpipe $(DISPLAYS) $(CURDIR)/scripts/xvfb.sh \
	    ctest --output-on-failure -j $(JOBS) -L 'gl|e2e' -E '^Pages/DocumentedCommands\.'

windows:
	@scripts/deps.sh $(WINDOWS_PACKAGES)
	JOBS=$(JOBS) scripts/windows.sh $(WINDOWS_DIR) $(CMAKE_FLAGS)

# The end-to-end suite against the zip's .exe under wine, and the zip's own checks; the
# documented commands, which check the pages, run in test-plain. One display: wine's programs
# share one wine server, whose desktop is on the display it started with, so the tests take
# that display in turn.
test-windows: build-tests windows
	@scripts/deps.sh $(WINE_PACKAGES)
	scripts/xvfb.sh scripts/windows-test.sh $(BUILD_DIR) $(WINDOWS_DIR) -j $(JOBS) \
	    -E '^Pages/DocumentedCommands\.'

# The many starts on a resetting X server test a race with the server, not memory, the
# documented commands check the pages, and the frames' names and shards check numbering over
# many short runs that the other frame tests already take through the same code:
# test-plain runs them.
test-sanitize: build-sanitize
	cd $(SANITIZE_DIR) && env $(SANITIZER_ENV) $(DISPLAYS) $(CURDIR)/scripts/xvfb.sh \
	    ctest --output-on-failure -j $(JOBS) \
	    -E '^(DisplayStart|Pages/DocumentedCommands)\.|^FramesAnywhere\.StepsNameTheFrames'

test-tsan: build-tsan
	cd $(TSAN_DIR) && env $(TSAN_ENV) $(DISPLAYS) $(CURDIR)/scripts/xvfb.sh \
	    ctest --output-on-failure -j $(JOBS) -R '^($(TSAN_TESTS))\.'

test-fuzz: build-fuzz
	cd $(FUZZ_DIR) && ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_LONG_SECONDS; new inputs collect in $(FUZZ_DIR)/fuzz/corpus/.
fuzz: FUZZ_SECONDS = $(FUZZ_LONG_SECONDS)
fuzz: test-fuzz

lint: build-tests
	@scripts/deps.sh $(LINT_PACKAGES)
	scripts/lint.sh $(BUILD_DIR)

# Frame cost against a bare frame, start-up stages, memory and scaling; prints figures.
bench: deps
	@scripts/deps.sh $(VIDEO_PACKAGES)
	$(CONFIGURE) -DSV_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target sv-bench sv-fragment-bench sv-audio-bench
	scripts/with-display.sh $(BUILD_DIR)/bench/sv-bench examples/phong.vert examples/phong.frag
	scripts/with-display.sh $(BUILD_DIR)/bench/sv-fragment-bench
	$(BUILD_DIR)/bench/sv-audio-bench

# Each mutant of tests/mutants.txt on its own, rebuilt in a scratch copy and run against the
# plain suite; lists the survivors. Not part of `make test`: it takes a good many minutes.
mutate: build-tests
	scripts/mutate.sh $(JOBS)

# A .deb of the viewer in $(PACKAGE_DIR), built as Debian builds packages (see the script),
# its Depends worked out from the binary's libraries.
package:
	@scripts/deps.sh $(PACKAGES) $(PACKAGE_PACKAGES)
	scripts/package.sh $(PACKAGE_DIR) $(JOBS)

# make install PREFIX=/opt/shader-viewer (DESTDIR works as usual). The prefix is set in the
# build folder before the build, since the manual page names the installed examples' folder.
PREFIX ?= /usr/local
install: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	      $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-DBUILD_TESTING=OFF)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target shader-viewer compressed_docs
	cmake --install $(BUILD_DIR)

# Removes what the last make install put in place (the build folder's install_manifest.txt).
uninstall:
	scripts/uninstall.sh $(BUILD_DIR)/install_manifest.txt

# The pictures of the README and docs/, made by the viewer itself on a virtual display.
screenshots: build
	scripts/screenshots.sh $(BUILD_DIR) docs

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(PACKAGE_DIR) $(FUZZ_DIR) $(WINDOWS_DIR) $(TSAN_DIR)
