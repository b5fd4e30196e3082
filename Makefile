# Thin wrapper around CMake; everything is built into build/.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure test run bench clean test-sanitize fuzz install
PREFIX ?= /usr/local

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD)

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# sysbook on a copy of the sample book, so the repository's files never change.
run: all
	@mkdir -p $(BUILD)/run
	@if [ -f $(BUILD)/sample/SAMPLE.QAD ]; then \
	  cp $(BUILD)/sample/SAMPLE.QAD $(BUILD)/run/SAMPLE.QAD && \
	  cd $(BUILD)/run && ../bin/sysbook SAMPLE.QAD; \
	else \
	  $(BUILD)/bin/screen_demo; \
	fi

# Every benchmark and the whole-process timings; the table goes to
# $(BUILD)/bench/RESULTS.md as well.
bench: all
	bash bench/run_all.sh $(BUILD)

test-sanitize:
	@test -f $(BUILD)-sanitize/CMakeCache.txt || cmake -S . -B $(BUILD)-sanitize -DCORVANE_SANITIZE=ON -DCORVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# Each fuzz target for a bounded time from its seed corpus (FUZZ_SECONDS each).
FUZZ_SECONDS ?= 30
fuzz:
	@test -f $(BUILD)-fuzz/CMakeCache.txt || CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	bash tests/fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# Honours PREFIX and DESTDIR.
install: all
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz
