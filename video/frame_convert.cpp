// FrameBuffer (RGB565) to the 24-bit texture picture, through a table of all
// 65536 colours built once with the rounding integer formulas.
#include "video/frame_convert.h"

#include <cstring>

#include "core/console.h"

uint8_t TextureBuffer[kTextureSize * kTextureSize * 3];

namespace {

// Red in byte 0, green in byte 1, blue in byte 2.
uint32_t Rgb888[65536];

void BuildRgb888() {
  for (uint32_t c = 0; c < 65536; c++) {
    uint32_t red = ((c >> 11) * 255 + 15) / 31;
    uint32_t green = (((c >> 5) & 0x3F) * 255 + 31) / 63;
    uint32_t blue = ((c & 0x1F) * 255 + 15) / 31;
    Rgb888[c] = red | green << 8 | blue << 16;
  }
}

}  // namespace

void ConvertFrame() {
  static bool built = false;
  if (!built) {
    BuildRgb888();
    built = true;
  }
  // Four bytes are stored per pixel, the fourth overwritten by the next one;
  // the last pixel takes three, so rows 240-255 stay untouched.
  constexpr int kPixels = kFrameWidth * kFrameHeight;
  uint8_t* out = TextureBuffer;
  for (int i = 0; i < kPixels - 1; i++, out += 3) memcpy(out, &Rgb888[Console.FrameBuffer[i]], 4);
  memcpy(out, &Rgb888[Console.FrameBuffer[kPixels - 1]], 3);
}
