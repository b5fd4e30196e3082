# Thin wrapper around CMake; everything is built into build/.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure test run bench clean test-sanitize test-clang tidy fuzz install package format format-check
PREFIX ?= /usr/local

# The development builds: warnings are errors. A tree configured without
# that (an older one, or by hand) is configured again with it.
DEV_FLAGS = -DCORVANE_WERROR=ON
dev_configured = grep -qsx 'CORVANE_WERROR:BOOL=ON' $(1)/CMakeCache.txt

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# CMAKE_ARGS: more options for a tree's first configure step.
CMAKE_ARGS ?=

configure:
	@$(call dev_configured,$(BUILD)) || cmake -S . -B $(BUILD) $(DEV_FLAGS) -DCORVANE_BENCHMARKS=ON $(CMAKE_ARGS)

# Without GoogleTest the unit tests are not built, and a test that always
# fails names the packages; an empty run never passes.
test: all
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# sysbook on a copy of the sample book, so the repository's files never
# change. The copy of an earlier run is kept with its edits, and it says so.
run: all
	@mkdir -p $(BUILD)/run
	@if [ -f $(BUILD)/sample/SAMPLE.QAD ]; then \
	  if [ -e $(BUILD)/run/SAMPLE.QAD ]; then \
	    echo "make run: sysbook on $(BUILD)/run/SAMPLE.QAD, kept with the edits of the last run (remove it for a fresh copy of the sample book)"; \
	  else \
	    cp $(BUILD)/sample/SAMPLE.QAD $(BUILD)/run/SAMPLE.QAD && \
	    echo "make run: sysbook on $(BUILD)/run/SAMPLE.QAD, a fresh copy of the sample book"; \
	  fi && \
	  cd $(BUILD)/run && ../bin/sysbook SAMPLE.QAD; \
	else \
	  $(BUILD)/bin/screen_demo; \
	fi

# Every benchmark and the whole-process timings; the table goes to
# $(BUILD)/bench/RESULTS.md as well.
bench: all
	@grep -qsxE 'CORVANE_BENCHMARKS_BUILT:INTERNAL=(1|ON|TRUE)' $(BUILD)/CMakeCache.txt || \
	  { echo "make bench: Google Benchmark was not found, so no benchmark was built (package libbenchmark-dev)" >&2; exit 1; }
	bash bench/run_all.sh $(BUILD)

test-sanitize:
	@$(call dev_configured,$(BUILD)-sanitize) || cmake -S . -B $(BUILD)-sanitize $(DEV_FLAGS) -DCORVANE_SANITIZE=ON -DCORVANE_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# Every test built with clang++ as well, in a tree of its own: a second
# compiler's warnings (errors here too) and its reading of the language.
test-clang:
	@$(call dev_configured,$(BUILD)-clang) || CXX=clang++ cmake -S . -B $(BUILD)-clang $(DEV_FLAGS) -DCORVANE_BENCHMARKS=OFF
	cmake --build $(BUILD)-clang -j $(JOBS)
	cd $(BUILD)-clang && ctest --output-on-failure --no-tests=error -j $(JOBS)

# clang-tidy (.clang-tidy) over every source file of $(BUILD)'s
# compile_commands.json; any finding fails. The build comes first: the
# sources include headers it generates.
tidy: all
	run-clang-tidy -quiet -p $(BUILD) -j $(JOBS)

# Each fuzz target for a bounded time from its seed corpus (FUZZ_SECONDS each).
FUZZ_SECONDS ?= 30
fuzz:
	@$(call dev_configured,$(BUILD)-fuzz) || CXX=clang++ cmake -S . -B $(BUILD)-fuzz $(DEV_FLAGS) -DCORVANE_FUZZ=ON -DBUILD_TESTING=OFF -DCORVANE_BENCHMARKS=OFF
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	bash tests/fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# Honours PREFIX and DESTDIR.
install: all
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package of the three programs, in $(BUILD)/.
package: all
	cd $(BUILD) && cpack -G DEB

# The tracked C++ files as .clang-format lays them out (Debian's clang-format;
# another version may lay out a few lines otherwise). format-check changes
# nothing and names the files that differ; format rewrites them in place.
CLANG_FORMAT ?= clang-format
# The file list comes from git: outside a checkout both targets stop, rather
# than check nothing.
format_sources = sources=$$(git ls-files '*.cpp' '*.h') && [ -n "$$sources" ] || \
	  { echo "make $@: no C++ files from git ls-files (a git checkout is needed)" >&2; exit 1; }
need_clang_format = command -v $(CLANG_FORMAT) >/dev/null || \
	  { echo "make $@: $(CLANG_FORMAT) not found (package clang-format)" >&2; exit 1; }

format-check:
	@$(need_clang_format)
	@$(format_sources); \
	differ=$$(printf '%s\n' $$sources | xargs -n 1 -P $(JOBS) sh -c \
	  '$(CLANG_FORMAT) --style=file "$$1" | cmp -s - "$$1" || echo "$$1"' sh | sort); \
	if [ -n "$$differ" ]; then \
	  echo "make format-check: these files are not as clang-format lays them out (make format rewrites them):" >&2; \
	  printf '  %s\n' $$differ >&2; exit 1; \
	fi

format:
	@$(need_clang_format)
	@$(format_sources); printf '%s\n' $$sources | xargs $(CLANG_FORMAT) --style=file -i

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz $(BUILD)-clang
