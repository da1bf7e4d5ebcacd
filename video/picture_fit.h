// Where the console's 256 x 240 picture goes in the picture area.
#pragma once

// The picture's shape: a television's 4:3, the console's own pixels (8:7,
// each pixel a little wider than high) or the whole area.
enum PictureAspect { kAspect4x3, kAspect8x7, kAspectStretch };

struct PictureRect {
  int x, y, width, height;  // from the lower left, as glViewport takes them
};

// Centred in an area of width x height pixels, as large as fits at the
// aspect's shape. With integer_scale the picture's height (for stretch, each
// side) is the largest whole multiple of the console's that fits, unless not
// even one does.
PictureRect FitPicture(int width, int height, PictureAspect aspect, bool integer_scale);
