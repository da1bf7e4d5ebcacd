#include "video/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPictureWidth = 256;
constexpr int kPictureHeight = 240;

// Width over height of the shown picture.
double AspectRatio(PictureAspect aspect) {
  return aspect == kAspect4x3 ? 4.0 / 3.0 : kPictureWidth * 8.0 / 7.0 / kPictureHeight;
}

PictureRect Centred(int width, int height, int picture_width, int picture_height) {
  return {(width - picture_width) / 2, (height - picture_height) / 2, picture_width,
          picture_height};
}

PictureRect FitStretched(int width, int height, bool integer_scale) {
  const int sx = width / kPictureWidth, sy = height / kPictureHeight;
  if (!integer_scale || sx < 1 || sy < 1) return {0, 0, width, height};
  return Centred(width, height, kPictureWidth * sx, kPictureHeight * sy);
}

}  // namespace

PictureRect FitPicture(int width, int height, PictureAspect aspect, bool integer_scale) {
  if (aspect == kAspectStretch) return FitStretched(width, height, integer_scale);
  const double ratio = AspectRatio(aspect);
  auto width_at = [ratio](int h) { return static_cast<int>(std::lround(h * ratio)); };
  if (integer_scale) {
    for (int scale = height / kPictureHeight; scale >= 1; scale--) {
      const int h = kPictureHeight * scale;
      if (width_at(h) <= width) return Centred(width, height, width_at(h), h);
    }
  }
  if (width_at(height) <= width) return Centred(width, height, width_at(height), height);
  const int h = std::min(height, static_cast<int>(std::lround(width / ratio)));
  return Centred(width, height, width, h);
}
