# The commands a developer and CI use. Every target installs what is missing first.
SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c

.PHONY: deps build windows test-windows package web app test check-layers test-release test-sanitizers test-asan-host test-hosts test-wasm demo bench screens fuzz soak format format-check clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release
	bash scripts/build-web.sh

# The Windows VST3 and tools, cross-built with MinGW-w64 into build/windows (the static
# third-party libraries are built once into ~/.cache/vantrel-mingw).
WINDOWS_TARGETS ?= Vantrel_VST3 vantrel-render vantrel-model model_tests engine_tests plugin_tests host_tests \
    windows_files_tests vantrel_record_arguments
windows: deps
	bash scripts/windows/install-deps.sh
	bash scripts/windows/build-libs.sh
	cmake --preset windows
	nice cmake --build --preset windows --target $(WINDOWS_TARGETS)

# The Windows build's suites under wine64 and Xvfb, its renders byte-compared with the
# Linux tool's (which it builds alone, not the whole Linux build), and the zip unpacked
# and loaded. Not part of `make test` (see README).
test-windows: windows
	cmake --preset release
	cmake --build --preset release --target vantrel-render vantrel-model engine_tests
	VANTREL_SHOT_DIR=$(CURDIR)/out/windows xvfb-run -a -s "-screen 0 1280x800x24" ctest --preset windows
	xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/windows/compare-renders.sh \
	    build/release/bin/vantrel-render build/windows/bin/vantrel-render.exe out/windows-renders \
	    build/release/bin/engine_tests build/windows/bin/engine_tests.exe
	xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/windows/test-package.sh build/windows

# What producers install: build/release/packages/Vantrel-<version>-linux-x86_64.tar.gz
# (per-user install.sh) and vantrel_<version>_amd64.deb, from the release build.
# With a Windows build present (make windows), also Vantrel-<version>-windows-x86_64.zip.
package: build
	cpack --config build/release/CPackConfig.cmake
	if [ -f build/windows/Vantrel.vst3/Contents/x86_64-win/Vantrel.vst3 ]; then \
	    bash scripts/windows/package.sh build/windows build/release/packages; fi

# The editor page in an ordinary browser: build/web served on http://127.0.0.1:$(PORT)/.
PORT ?= 8123
web: deps
	bash scripts/build-web.sh
	PORT=$(PORT) node scripts/serve-web.mjs build/web

# The standalone app, started on this machine's sound card, JACK server or its own clock.
app: deps
	cmake --preset release
	cmake --build --preset release --target Vantrel_Standalone
	build/release/bin/Vantrel

# The layers' includes checked, then a release build with every suite (the host tests load the bundle it builds), then the
# JUCE-free libraries under the address, undefined-behaviour and thread sanitizers, the
# plug-in hosted under the thread sanitizer (host tests and a short soak), then the
# WebAssembly build of the model.
test: check-layers build format-check
	xvfb-run -a ctest --preset release
	$(MAKE) --no-print-directory test-sanitizers
	$(MAKE) --no-print-directory test-wasm

# No source includes a header of a layer above its own (see README, Layout).
check-layers:
	python3 scripts/check-layers.py

test-sanitizers:
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan
	ctest --preset tsan-host

# The bundle and a short soak under the address and undefined-behaviour sanitizers. Not
# part of `make test`: building the bundle and the soak's host a second time with these
# sanitizers costs CI several minutes.
test-asan-host: deps
	cmake --preset asan-host
	cmake --build --preset asan-host
	ctest --preset asan-host

test-wasm:
	bash scripts/test-wasm.sh

# The built bundles in real hosts from Debian (Ardour 7 headless, jalv on JACK's dummy
# driver, jalv.gtk3's window under Xvfb), each fed a 240 Hz sine and measured; prints the
# host matrix. Not part of `make test`: it installs Ardour and JACK (several hundred MB).
test-hosts: build
	xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/test-hosts.sh build/release out/hosts

demo: build
	mkdir -p $(HOME)/.vst3 $(HOME)/.lv2
	rm -rf $(HOME)/.vst3/Vantrel.vst3 $(HOME)/.lv2/Vantrel.lv2
	cp -r build/release/Vantrel.vst3 $(HOME)/.vst3/
	cp -r build/release/Vantrel.lv2 $(HOME)/.lv2/
	bash scripts/render-demo.sh

bench: build
	for b in build/release/bin/*_bench; do "$$b" --benchmark_min_time=0.2; done

# Pictures of the native editor in out/screens/, drawn without a host, and the guide's
# pictures of both editors and the app in docs/.
screens: build
	bash scripts/make-screens.sh build/release/bin/vantrel-shot out/screens
	VANTREL_EDITOR=native xvfb-run -a build/release/bin/Vantrel --clock --play --quit-after 2 \
	    --screenshot out/screens/app-window.png >/dev/null
	bash scripts/guide-screens.sh build/release docs

# Every fuzz target for FUZZ_SECONDS each (clang's libFuzzer with the address and
# undefined-behaviour sanitizers). New inputs gather in build/fuzz/work; a crash is
# written to build/fuzz/found/ (copy it into fuzz/crashes/<target>/ with its fix).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	bash scripts/run-fuzzers.sh build/fuzz/bin $(FUZZ_SECONDS)

# A long randomized session of the built bundle in a host of its own (MINUTES of audio).
MINUTES ?= 10
SEED ?= 1
soak: build
	build/release/bin/vantrel-soak --minutes $(MINUTES) --seed $(SEED)

format:
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# The tree as .clang-format keeps it: any file it would change fails the check.
format-check: deps
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build out
