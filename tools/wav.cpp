#include "tools/wav.h"

#include <sndfile.h>

namespace {
SNDFILE* wav_file;
bool write_failed;
}  // namespace

int OpenWav(const char* path, int sample_rate) {
  CloseWav();
  SF_INFO info = {};
  info.samplerate = sample_rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  wav_file = sf_open(path, SFM_WRITE, &info);
  write_failed = false;
  return wav_file ? 0 : -1;
}

void WriteWav(const int16_t* samples, int count) {
  if (wav_file && sf_write_short(wav_file, samples, count) != count) write_failed = true;
}

int CloseWav() {
  if (!wav_file) return 0;
  bool failed = sf_close(wav_file) != 0 || write_failed;
  wav_file = nullptr;
  return failed ? -1 : 0;
}
