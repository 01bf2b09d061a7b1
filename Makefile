# Two entry points: `make play` and `make test`. Both install missing Debian packages first.
BUILD ?= build/release
JOBS ?= $(shell nproc)

.PHONY: play test test-sanitize deps build build-sanitize bench clean

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	./$(BUILD)/app/kuji $(ARGS)

test: build
	ctest --preset release -j $(JOBS)

build-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)

test-sanitize: build-sanitize
	ctest --preset sanitize -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
