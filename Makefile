.PHONY: run test bench soak deps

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

# Many sessions of the release host and a share on the debug-sanitize host,
# one table at the end; options through ARGS (--minutes N, --jobs N, ...).
soak: deps
	cmake --preset release
	cmake --build --preset release --target bimhost
	cmake --preset debug-sanitize
	cmake --build --preset debug-sanitize --target bimhost
	python3 scripts/soak.py $(ARGS)
