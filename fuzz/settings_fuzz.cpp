// Any bytes as tavik.ini: every read gives a value, and a write of one key
// reads back while every line of the file that is not that key's stays.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "shell/profile.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string FileText(const std::string& path) {
  std::string text;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  fclose(file);
  return text;
}

// True for a line that could be the written key's, whatever its section.
bool MaybeTheKey(const std::string& line) {
  size_t at = line.find_first_not_of(" \t\r\xEF\xBB\xBF");
  return at != std::string::npos && strncasecmp(line.c_str() + at, "SavePath", 8) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = WriteScratchFile("tavik.ini", data, size);
  ReadProfileString("RenderSystem", "FragShaderPath", "none", path.c_str());
  ReadProfileInt("RenderSystem", "WindowWidth", 512, path.c_str());
  ReadProfileString("Paths", "SavePath", "Saves", path.c_str());

  std::string before(reinterpret_cast<const char*>(data), size);
  if (WriteProfileString("Paths", "SavePath", "Saves/fuzz", path.c_str()) != 0) abort();
  if (ReadProfileString("Paths", "SavePath", "", path.c_str()) != "Saves/fuzz") abort();
  std::string after = FileText(path);
  for (const std::string& line : Lines(before)) {
    std::string kept = line.size() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
    if (!MaybeTheKey(line) && after.find(kept) == std::string::npos) abort();
  }
  return 0;
}
