// Writes the fuzz targets' seed corpora into OUT/cartridge, OUT/state and
// OUT/settings: every board's tagged cartridge and the shared test cartridges,
// a save state of each after 30 frames, and a few settings files.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/cartridge.h"
#include "core/savestate.h"
#include "core/scheduler.h"
#include "fuzz/fuzz_common.h"

namespace {

constexpr int kStateFrames = 30;

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s OUT ROMS\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  for (const char* kind : {"", "/cartridge", "/state", "/settings"})
    mkdir((out + kind).c_str(), 0755);
  InitCore();
  int n = 0;
  for (const std::string& path : FuzzCartridges(argv[2])) {
    std::string name = std::to_string(n++);
    Write(out + "/cartridge/" + name, Read(path));
    if (LoadCartridge(path.c_str()) != kLoadOk || PowerOn() != kLoadOk) continue;
    for (int i = 0; i < kStateFrames; i++) RunFrame();
    std::vector<uint8_t> state;
    if (SaveStateBytes(&state) == kStateOk) Write(out + "/state/" + name, state);
  }
  Write(out + "/settings/plain",
        Text("[RenderSystem]\nUseFragmentShaders=0\nWindowWidth=512\n[Paths]\nSavePath=Saves\n"));
  Write(out + "/settings/commented",
        Text("\xEF\xBB\xBF; mine\r\n[paths]\r\n  savepath = \"My Saves\"  \r\n[Other]\r\nX=1\r\n"));
  static const char kOdd[] = "[Paths\nSavePath\n=\n[Paths]\nKey=a\0b\n";
  Write(out + "/settings/odd", Text(std::string(kOdd, sizeof kOdd - 1)));
  printf("seeds: %d cartridges in %s\n", n, out.c_str());
  return 0;
}
