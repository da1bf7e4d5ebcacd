BUILD := build
JOBS := $(shell nproc)
PREFIX := /usr/local

.PHONY: deps build test run install uninstall

# make test installs the test tools too; everything else only what building
# and running need.
test: DEPS := --test

deps:
	@bash tools/deps.sh $(DEPS)

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

run: build
	@if [ -x $(BUILD)/tavik ]; then $(BUILD)/tavik; else $(BUILD)/tavik-headless --help; fi

# Both honour DESTDIR.
install: build
	@cmake --install $(BUILD)

uninstall: build
	@bash tools/uninstall.sh $(BUILD)
