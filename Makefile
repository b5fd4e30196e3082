# Thin wrapper around CMake; everything is built into build/.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure test run bench clean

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

bench: all
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD)
