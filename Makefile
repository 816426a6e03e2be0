# make run   - install what is missing, build, start fragdock in the demo game directory
# make test  - install, build (normal and sanitized), run every test and the fuzz targets
# make bench - build and run the benchmarks
# make install - build and install under PREFIX (default /usr/local), staged under DESTDIR
# make deb   - build a Debian package of Fragdock
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
GAME ?= doom2
DEMO_DIR = build/demo-$(GAME)
FUZZ_SECONDS ?= 5

.PHONY: all deps deps-run build build-run build-asan build-fuzz run test unit-test asan-test fuzz-test bench demo install deb clean

all: build

# Running needs less than testing: `make run` installs only what it needs.
deps:
	@scripts/install-deps.sh test

deps-run:
	@scripts/install-deps.sh run

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DFRAGDOCK_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)

build-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DFRAGDOCK_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)

build-run: deps-run
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS) --target fragdock fragdock-session fragdock-port fragdock-command

demo: build-run
	scripts/make-demo.sh $(GAME) $(DEMO_DIR)

# Through the session: back on the main screen after each game, status 0 after a quit.
run: demo
	cd $(DEMO_DIR) && PATH="$(CURDIR)/build:$$PATH" ../fragdock-session

unit-test: build
	cd build && ctest --output-on-failure -j $(JOBS)

asan-test: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

fuzz-test: build-fuzz
	scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# Every part runs, whatever the others did; the last lines say how each went.
test:
	@scripts/run-tests.sh "$(MAKE)" unit-test asan-test fuzz-test

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFRAGDOCK_BENCH=ON >/dev/null
	cmake --build build-bench -j $(JOBS)
	scripts/run-benchmarks.sh build-bench

install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

deb: build
	scripts/make-deb.sh build

clean:
	rm -rf build build-asan build-fuzz build-bench
