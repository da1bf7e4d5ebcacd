#include "tools/wav.h"

#include <sndfile.h>

#include <vector>

#include "core/files.h"

namespace {
std::vector<int16_t> samples_so_far;
}  // namespace

void WriteWav(const int16_t* samples, int count) {
  samples_so_far.insert(samples_so_far.end(), samples, samples + count);
}

int SaveWav(const char* path, int sample_rate) {
  auto write = [sample_rate](const char* temp) {
    SF_INFO info = {};
    info.samplerate = sample_rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(temp, SFM_WRITE, &info);
    if (!file) return false;
    sf_count_t count = sf_count_t(samples_so_far.size());
    bool written = sf_write_short(file, samples_so_far.data(), count) == count;
    return sf_close(file) == 0 && written;
  };
  return ReplaceFileWith(path, write) == kReplaceOk ? 0 : -1;
}
