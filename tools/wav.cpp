#include "tools/wav.h"

#include <sndfile.h>

#include <cstdlib>

namespace {
SNDFILE* wav_file;
}  // namespace

int OpenWav(const char* path, int sample_rate) {
  CloseWav();
  SF_INFO info = {};
  info.samplerate = sample_rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  wav_file = sf_open(path, SFM_WRITE, &info);
  if (!wav_file) return -1;
  static bool close_at_exit = false;
  if (!close_at_exit) close_at_exit = atexit(CloseWav) == 0;
  return 0;
}

void WriteWav(const int16_t* samples, int count) {
  if (wav_file) sf_write_short(wav_file, samples, count);
}

void CloseWav() {
  if (wav_file) sf_close(wav_file);
  wav_file = nullptr;
}
