// Emulated frames per second: whole RunFrame calls on the project's own
// cartridge (its title screen and music) and the shared demos, with the front
// end's do-nothing hooks (no window, no sound device).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/cartridge.h"
#include "core/scheduler.h"

namespace {

constexpr int kWarmUpFrames = 60;  // past the cartridge's own start-up

void RunFrames(benchmark::State& state, const std::string& path) {
  if (LoadCartridge(path.c_str()) != kLoadOk || PowerOn() != kLoadOk) {
    state.SkipWithError(("cannot load " + path).c_str());
    return;
  }
  for (int i = 0; i < kWarmUpFrames; i++) RunFrame();
  for (auto _ : state) RunFrame();
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  InitCore();
  benchmark::RegisterBenchmark("tavik-demo.nes", RunFrames, std::string(TAVIK_DEMO));
  for (const char* rom : {"spritecans.nes", "StarsSE.NES", "nes15-NTSC.nes"}) {
    std::string path = std::string(TAVIK_ROMS) + "/demos/" + rom;
    if (access(path.c_str(), R_OK) != 0) {
      fprintf(stderr, "%s: skipped, not found\n", path.c_str());
      continue;
    }
    benchmark::RegisterBenchmark(rom, RunFrames, path);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
