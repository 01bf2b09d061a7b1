# Shorthands for tools/kuji.sh, which the README's commands call directly (it needs no make).
ARGS ?=

.PHONY: play test test-release test-sanitize deps bench clean

deps:
	@bash tools/install-deps.sh

play:
	@bash tools/kuji.sh play $(ARGS)

test:
	@bash tools/kuji.sh test

test-release:
	@bash tools/kuji.sh test-release

test-sanitize:
	@bash tools/kuji.sh test-sanitize

bench:
	@bash tools/kuji.sh bench

clean:
	rm -rf build
