BUILD := build
JOBS := $(shell nproc)

.PHONY: deps build test run

deps:
	@bash tools/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@if [ -x $(BUILD)/tavik ]; then $(BUILD)/tavik; else $(BUILD)/tavik-headless --help; fi
