#include "shell/battery.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/files.h"

static_assert(kBatteryFileBytes == kSramSize, "the file is SRAM byte for byte");

namespace {

using Clock = std::chrono::steady_clock;

std::string battery_path;    // "" while nothing is to be kept
uint8_t written[kSramSize];  // what the file holds
Clock::time_point next_check;
bool failure_reported;

std::string Refusal(const std::string& path, const std::string& reason) {
  return "The battery file " + path + " " + reason +
         ". It is left as it is; this game starts with empty memory and its saves are not kept.";
}

// Reads exactly the file's 8 KiB; one byte more or less is refused.
std::string ReadBatteryFile(const std::string& path, uint8_t* ram) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return "cannot be read (" + std::string(strerror(errno)) + ")";
  uint8_t bytes[kSramSize + 1];
  size_t got = fread(bytes, 1, sizeof bytes, file);
  bool failed = ferror(file);
  fclose(file);
  if (failed) return "cannot be read";
  if (got != kSramSize)
    return "holds " + std::to_string(got) + " bytes, not " + std::to_string(kBatteryFileBytes);
  memcpy(ram, bytes, kSramSize);
  return "";
}

}  // namespace

std::string StartBatteryRam(const std::string& path) {
  battery_path.clear();
  failure_reported = false;
  next_check = Clock::now() + std::chrono::seconds(1);
  if (path.empty()) return "";
  memset(Console.SRAM, 0, kSramSize);
  struct stat info;
  if (stat(path.c_str(), &info) == 0 || errno != ENOENT) {
    std::string problem = ReadBatteryFile(path, Console.SRAM);
    if (!problem.empty()) return Refusal(path, problem);  // SRAM stays cleared
  }
  battery_path = path;
  memcpy(written, Console.SRAM, kSramSize);
  return "";
}

std::string FlushBatteryRam() {
  if (battery_path.empty() || memcmp(written, Console.SRAM, kSramSize) == 0) return "";
  std::string error;
  if (!MakeFolders(FolderOf(battery_path), &error) ||
      ReplaceFile(battery_path.c_str(), Console.SRAM, kSramSize) != kReplaceOk) {
    if (error.empty()) error = strerror(errno);
    return "The game's save could not be written to " + battery_path + " (" + error +
           "); the previous file is unchanged.";
  }
  memcpy(written, Console.SRAM, kSramSize);
  failure_reported = false;
  return "";
}

std::string CheckBatteryRam() {
  Clock::time_point now = Clock::now();
  if (now < next_check) return "";
  next_check = now + std::chrono::seconds(1);
  std::string problem = FlushBatteryRam();
  if (problem.empty() || failure_reported) return "";
  failure_reported = true;
  return problem;
}

void KeepBatteryRam() { memcpy(written, Console.SRAM, kSramSize); }
