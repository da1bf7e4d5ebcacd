// FrameBuffer (RGB565) to the 24-bit texture picture, through a table of all
// 65536 colours built once with the rounding integer formulas.
#include "video/frame_convert.h"

#include <cstring>

#include "core/console.h"
#include "ppu/vector_units.h"

uint8_t TextureBuffer[kTextureSize * kTextureSize * 3];

namespace {

constexpr int kPixels = kFrameWidth * kFrameHeight;

// Red, green, blue and a zero byte.
uint8_t Rgb888[65536][4];

void BuildRgb888() {
  for (uint32_t c = 0; c < 65536; c++) {
    Rgb888[c][0] = ((c >> 11) * 255 + 15) / 31;
    Rgb888[c][1] = (((c >> 5) & 0x3F) * 255 + 31) / 63;
    Rgb888[c][2] = ((c & 0x1F) * 255 + 15) / 31;
  }
}

// Pixels first to kPixels - 1. Four bytes are stored per pixel, the fourth
// overwritten by the next one; the last pixel takes three, so rows 240-255
// stay untouched.
void ConvertPixels(int first) {
  uint8_t* out = TextureBuffer + first * 3;
#pragma GCC unroll 8
  for (int i = first; i < kPixels - 1; i++, out += 3)
    memcpy(out, Rgb888[Console.FrameBuffer[i]], 4);
  memcpy(out, Rgb888[Console.FrameBuffer[kPixels - 1]], 3);
}

#ifdef TAVIK_X86
// Eight table look-ups in one gather, packed to 24 bytes and stored as 32;
// the last eight pixels are left to ConvertPixels.
[[gnu::target("avx2")]] void ConvertFrameAvx2() {
  const __m256i pack_lanes =
      _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8,
                       9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i join_lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  const int* table = reinterpret_cast<const int*>(Rgb888);
  uint8_t* out = TextureBuffer;
#pragma GCC unroll 4
  for (int i = 0; i < kPixels - 8; i += 8, out += 24) {
    __m128i colours = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Console.FrameBuffer + i));
    __m256i rgb = _mm256_i32gather_epi32(table, _mm256_cvtepu16_epi32(colours), 4);
    rgb = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(rgb, pack_lanes), join_lanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), rgb);
  }
  ConvertPixels(kPixels - 8);
}

#endif

}  // namespace

void ConvertFrame() {
  static bool built = false;
  if (!built) {
    BuildRgb888();
    built = true;
  }
#ifdef TAVIK_X86
  if (UseAvx2) {
    ConvertFrameAvx2();
    return;
  }
#endif
  ConvertPixels(0);
}
