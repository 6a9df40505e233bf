.PHONY: run test bench deps

deps:
	@./scripts/install-deps.sh

run: deps
	cmake --preset release
	cmake --build --preset release
	./build/release/host/bimhost $(ARGS)

test: deps
	cmake --preset debug-sanitize
	cmake --build --preset debug-sanitize
	ctest --preset debug-sanitize

bench: deps
	cmake --preset release
	cmake --build --preset release
	./scripts/run-benchmarks.sh build/release
