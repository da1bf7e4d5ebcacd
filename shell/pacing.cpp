#include "shell/pacing.h"

#include <algorithm>
#include <cmath>

bool DisplaySyncFits(double refresh_hz, double frame_hz) {
  return refresh_hz > 0 && std::fabs(refresh_hz - frame_hz) <= 0.01 * frame_hz;
}

int SampleNudge(int queued, int capacity, int samples_per_frame) {
  const int most = samples_per_frame / 200;
  const double away = (capacity / 2.0 - queued) / (capacity / 4.0);
  const int nudge = static_cast<int>(std::lround(away * most));
  return std::clamp(nudge, -most, most);
}
