// The whole-line renderer. The background is gathered tile by tile from the
// pattern cache into a line of palette indices, then coloured in one pass; the
// sprites go through a byte buffer composed over the line.
#include "ppu/render.h"

#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "mappers/mapper.h"
#include "ppu/ppu.h"
#include "ppu/vector_units.h"

namespace {

constexpr int kTileBytes = 64;  // one cache byte per pixel, 8 x 8
constexpr int kRightTable = 0x4000;
constexpr uint8_t kBehind = 0x80;
constexpr uint64_t kEveryByte = 0x0101010101010101;

// Palette index (4 x group + pattern value) of each background pixel; pixel x
// of the line is at kLineStart + x. Tile i of the line's 33 starts at
// kLineStart - fine_x + 8i, so the first and last tiles show only their pixels
// that fall on the line. The margins also take the up to three tiles either
// side that a gather of whole quads adds.
constexpr int kLineStart = 32;
uint8_t BgIndexLine[kLineStart + 256 + 32];

// One byte per sprite pixel of the line, all zero between sprite passes; the
// spare bytes take a sprite at X = 255 without a bounds test.
uint8_t SpriteLine[256 + 8];

// Where the tiles of the line's pattern row come from on one nametable page.
struct TileRow {
  const uint8_t* names;       // name bytes of the row
  const uint8_t* attributes;  // attribute bytes of the row
  int half;                   // top or bottom pair of each 4 x 4 tile square
  const uint8_t* patterns;    // pattern row fy of tile 0 in the cache
  bool watched;               // the board sees each fetch
};

TileRow RowOnPage(int nametable, int cy, int fy) {
  const uint8_t* page = PPUBANK[8 + nametable];
  return {page + cy * 32, page + 0x3C0 + (cy >> 2) * 8, (cy & 2) * 2, PPU_BG + fy * 8,
          BoardWatchesFetches()};
}

constexpr uint64_t kGroupBytes[4] = {0, 4 * kEveryByte, 8 * kEveryByte, 12 * kEveryByte};

// 4 x the palette group of column m, in every byte.
inline uint64_t GroupBytes(const TileRow& row, int m) {
  return kGroupBytes[(row.attributes[m >> 2] >> (row.half + (m & 2))) & 3];
}

// Stores the 8 palette indices of tile number tile at dest. The fetch
// position is the tile row's cache offset / 4.
inline void GatherTile(const TileRow& row, size_t tile, uint64_t group, uint8_t* dest) {
  const uint8_t* source = row.patterns + tile * kTileBytes;
  uint64_t pixels;
  memcpy(&pixels, source, 8);
  pixels |= group;
  memcpy(dest, &pixels, 8);
  if (row.watched) MapperSlots.PatternFetchSlot(uint16_t((source - Console.PatternCache) >> 2));
}

#ifdef TAVIK_X86
// The palette groups of an aligned quad's four tiles in their bytes, by the
// quad's four attribute bits: the low two for its left pair.
struct QuadGroupTable {
  alignas(32) uint64_t tiles[16][4];
  constexpr QuadGroupTable() : tiles() {
    for (int bits = 0; bits < 16; bits++)
      for (int t = 0; t < 4; t++) tiles[bits][t] = kGroupBytes[(bits >> (t & 2)) & 3];
  }
};
constexpr QuadGroupTable kQuadGroups;

// The pattern rows of each aligned quad's four tiles in one gather, from
// column m on; returns the end.
[[gnu::target("avx2")]] uint8_t* GatherQuadsAvx2(const TileRow& row, int m, int quads,
                                                 uint8_t* dest) {
  const long long* patterns = reinterpret_cast<const long long*>(row.patterns);
  for (; quads > 0; quads--, m += 4, dest += 32) {
    int names;
    memcpy(&names, row.names + m, 4);
    const __m256i offsets = _mm256_slli_epi64(_mm256_cvtepu8_epi64(_mm_cvtsi32_si128(names)), 6);
    const __m256i groups = _mm256_load_si256(reinterpret_cast<const __m256i*>(
        kQuadGroups.tiles[(row.attributes[m >> 2] >> row.half) & 15]));
    const __m256i pixels = _mm256_i64gather_epi64(patterns, offsets, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), _mm256_or_si256(pixels, groups));
  }
  return dest;
}
#endif

// Gathers columns first to last of the row from dest on and returns the end.
// The four columns of an aligned quad share one attribute byte.
uint8_t* GatherColumns(TileRow row, int first, int last, uint8_t* dest) {
  const uint8_t* names = row.names;
  int m = first;
  for (; m <= last && (m & 3); m++, dest += 8) GatherTile(row, names[m], GroupBytes(row, m), dest);
  for (; m + 3 <= last; m += 4, dest += 32) {
    int quad = row.attributes[m >> 2] >> row.half;
    uint64_t left = kGroupBytes[quad & 3], right = kGroupBytes[(quad >> 2) & 3];
    GatherTile(row, names[m], left, dest);
    GatherTile(row, names[m + 1], left, dest + 8);
    GatherTile(row, names[m + 2], right, dest + 16);
    GatherTile(row, names[m + 3], right, dest + 24);
  }
  for (; m <= last; m++, dest += 8) GatherTile(row, names[m], GroupBytes(row, m), dest);
  return dest;
}

// After the line, fine Y steps; its carry moves coarse Y, and coarse Y 29
// moves on to the vertically adjacent nametable. The horizontal position is
// reloaded for the next line.
void StepVertically() {
  uint16_t v = (Console.vram_addr + 0x1000) & 0x7FFF;
  if ((v & 0x7000) == 0) {
    int cy = ((v >> 5) + 1) & 31;
    if (cy == 30) {
      cy = 0;
      v ^= 0x0800;
    }
    v = (v & ~0x03E0) | (cy << 5);
  }
  Console.vram_addr = (v & ~0x041F) | (Console.temp_addr & 0x041F);
}

// Past column 31 the line continues on the horizontally adjacent page.
void GatherBackground() {
  const uint16_t v = Console.vram_addr;
  const int cx = v & 31, cy = (v >> 5) & 31, fy = (v >> 12) & 7, page = (v >> 10) & 3;
  uint8_t* dest = BgIndexLine + kLineStart - Console.fine_x;
  const TileRow left = RowOnPage(page, cy, fy), right = RowOnPage(page ^ 1, cy, fy);
#ifdef TAVIK_X86
  // By whole quads, from the quad of column cx on the first page to that of
  // column cx on the next; the tiles beyond the line's fall in the margins.
  if (UseAvx2 && !left.watched) {
    dest = GatherQuadsAvx2(left, cx & ~3, 8 - (cx >> 2), dest - 8 * (cx & 3));
    GatherQuadsAvx2(right, 0, (cx >> 2) + 1, dest);
    return;
  }
#endif
  dest = GatherColumns(left, cx, 31, dest);
  GatherColumns(right, 0, cx, dest);
}

// The background's pattern value at pixel x of the line about to be drawn.
int BackgroundPixel(int x) {
  uint16_t v = Console.vram_addr;
  int column = (v & 31) * 8 + Console.fine_x + x;  // 256 and up: the adjacent page
  TileRow row = RowOnPage(((v >> 10) & 3) ^ (column >> 8), (v >> 5) & 31, (v >> 12) & 7);
  return row.patterns[row.names[(column >> 3) & 31] * kTileBytes + (column & 7)];
}

// Colours the line from the palette indices and keeps their pattern values.
// Both paths keep an index to the 16 background colours: a loaded state's
// pattern cache may hold any byte.
void ColourBackground(uint16_t* out) {
  const uint8_t* index = BgIndexLine + kLineStart;
  for (int x = 0; x < 256; x++) {
    out[x] = Console.PaletteColours[index[x] & 0x0F];
    Console.BgPixelLine[x] = index[x] & 3;
  }
}

#ifdef TAVIK_X86
// The same 32 pixels at a time: the 16 background colours split into low and
// high bytes make two byte-shuffle tables.
[[gnu::target("avx2")]] void ColourBackgroundAvx2(uint16_t* out) {
  const __m128i* colours = reinterpret_cast<const __m128i*>(Console.PaletteColours);
  const __m128i low_bytes =
      _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i high_bytes =
      _mm_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, -1, -1, -1, -1, -1, -1, -1, -1);
  __m128i first = _mm_loadu_si128(colours), second = _mm_loadu_si128(colours + 1);
  __m256i low = _mm256_broadcastsi128_si256(
      _mm_unpacklo_epi64(_mm_shuffle_epi8(first, low_bytes), _mm_shuffle_epi8(second, low_bytes)));
  __m256i high = _mm256_broadcastsi128_si256(_mm_unpacklo_epi64(
      _mm_shuffle_epi8(first, high_bytes), _mm_shuffle_epi8(second, high_bytes)));
  const __m256i pattern_bits = _mm256_set1_epi8(3), colour_bits = _mm256_set1_epi8(0x0F);
  for (int x = 0; x < 256; x += 32) {
    __m256i index = _mm256_and_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(BgIndexLine + kLineStart + x)),
        colour_bits);
    __m256i l = _mm256_shuffle_epi8(low, index), h = _mm256_shuffle_epi8(high, index);
    // Per 128-bit half: pixels 0-7 and 16-23 in one, 8-15 and 24-31 in the other.
    __m256i a = _mm256_unpacklo_epi8(l, h), b = _mm256_unpackhi_epi8(l, h);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute2x128_si256(a, b, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 16),
                        _mm256_permute2x128_si256(a, b, 0x31));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Console.BgPixelLine + x),
                        _mm256_and_si256(index, pattern_bits));
  }
}

#endif

void DrawBackground(uint16_t* out) {
  GatherBackground();
  StepVertically();
#ifdef TAVIK_X86
  if (UseAvx2) {
    ColourBackgroundAvx2(out);
    return;
  }
#endif
  ColourBackground(out);
}

// The cache row of a sprite's pattern row (0-15 for 8x16 sprites).
const uint8_t* SpriteRow(uint8_t tile, int row) {
  if (Console.PPUCTRL & 0x20)
    return Console.PatternCache + (tile & 1 ? kRightTable : 0) + (tile & 0xFE) * kTileBytes +
           row * 8;
  return PPU_SP + tile * kTileBytes + row * 8;
}

// The pattern values of a sprite's row on the line, leftmost first in memory
// order.
uint64_t SpritePixels(const uint8_t* sprite, int line) {
  int row = line - (sprite[0] + 1);
  if (sprite[2] & 0x80) row = Console.sprite_height - 1 - row;
  uint64_t pixels;
  memcpy(&pixels, SpriteRow(sprite[1], row), 8);
  return sprite[2] & 0x40 ? __builtin_bswap64(pixels) : pixels;
}

// The first eight sprites in range of each line, in OAM order, and whether a
// ninth is, built from a copy of sprite memory and the sprite height and
// rebuilt whenever either differs from the copy. Line 240 is below the
// picture but its overflow is found while line 239 is drawn.
constexpr int kSpritesPerLine = 8;
struct LineSprites {
  uint8_t oam[256];
  uint16_t height;  // 0 until first built
  uint8_t count[kFrameHeight + 1];
  bool overflow[kFrameHeight + 1];
  uint8_t sprites[kFrameHeight + 1][kSpritesPerLine];
} line_sprites;

const LineSprites& SpritesByLine() {
  LineSprites& l = line_sprites;
  if (l.height == Console.sprite_height && !memcmp(l.oam, Console.OAM, sizeof l.oam)) return l;
  memcpy(l.oam, Console.OAM, sizeof l.oam);
  l.height = Console.sprite_height;
  memset(l.count, 0, sizeof l.count);
  memset(l.overflow, 0, sizeof l.overflow);
  for (int s = 0; s < 64; s++) {
    int top = l.oam[s * 4] + 1;
    for (int line = top; line < top + l.height && line <= kFrameHeight; line++) {
      if (l.count[line] < kSpritesPerLine)
        l.sprites[line][l.count[line]++] = s;
      else
        l.overflow[line] = true;
    }
  }
  return l;
}

// Writes the opaque pixels of the line's sprites into SpriteLine, the
// lowest-numbered last so that it ends up in front. Returns the 8-pixel
// chunks of SpriteLine written, as bit (x / 8) for chunk x to x + 7.
uint64_t CollectSprites(int line, const uint8_t* sprites, int count) {
  uint64_t chunks = 0;
  for (int i = count - 1; i >= 0; i--) {
    const uint8_t* sprite = Console.OAM + sprites[i] * 4;
    uint8_t attributes = sprite[2];
    uint64_t pixels = SpritePixels(sprite, line);
    // Pattern values are 0-3, so bit 0 of each byte of opaque is set where one is not 0.
    uint64_t opaque = ((pixels | pixels >> 1) & kEveryByte) * 0xFF;
    uint8_t tag = ((attributes & 3) << 2) | (attributes & 0x20 ? kBehind : 0);
    uint64_t merged;
    memcpy(&merged, SpriteLine + sprite[3], 8);
    merged = (merged & ~opaque) | ((pixels | tag * kEveryByte) & opaque);
    memcpy(SpriteLine + sprite[3], &merged, 8);
    chunks |= 1ull << (sprite[3] >> 3) | 1ull << ((sprite[3] + 7) >> 3);
  }
  return chunks;
}

// Bit 8k set for each byte k of the 8 at p that holds a sprite pixel (its
// pattern value, bits 0-1, is not 0).
inline uint64_t SetBytes(const uint8_t* p) {
  uint64_t v;
  memcpy(&v, p, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);  // byte k at bits 8k to 8k + 7
#endif
  return (v | v >> 1) & kEveryByte;
}

// Composes the written chunks of the line's 32 and zeroes every written one.
// With the background off its pixels count as transparent.
void ComposeSprites(uint16_t* out, uint64_t chunks) {
  bool background = Console.PPUMASK & 0x08;
  const uint16_t* colours = Console.PaletteColours + 16;
  for (uint64_t rest = chunks & 0xFFFFFFFF; rest; rest &= rest - 1) {
    int i = __builtin_ctzll(rest) * 8;
    for (uint64_t bytes = SetBytes(SpriteLine + i); bytes; bytes &= bytes - 1) {
      int k = i + __builtin_ctzll(bytes) / 8;
      uint8_t b = SpriteLine[k];
      if (!(b & kBehind) || !background || !Console.BgPixelLine[k]) out[k] = colours[b & 0xF];
    }
  }
  for (uint64_t rest = chunks; rest; rest &= rest - 1)
    memset(SpriteLine + __builtin_ctzll(rest) * 8, 0, 8);
}

// Sprites left of pixel 8 are hidden by their clip, the background behind
// them stays.
void DrawSprites(uint16_t* out, const LineSprites& l) {
  int line = Console.scanline;
  if (!l.count[line]) return;
  uint64_t chunks = CollectSprites(line, l.sprites[line], l.count[line]);
  if (!(Console.PPUMASK & 0x04)) memset(SpriteLine, 0, 8);
  ComposeSprites(out, chunks);
}

void FillBackdrop(uint16_t* out, int count) {
  std::fill(out, out + count, Console.PaletteColours[0]);
}

}  // namespace

void DrawScanline() {
  uint16_t* out = Console.FrameBuffer + Console.scanline * 256;
  if (Console.chr_dirty) UpdatePatternCache();
  MapperSlots.RenderSlot(1);
  if (Console.PPUMASK & 0x08) {
    DrawBackground(out);
    if (!(Console.PPUMASK & 0x02)) {
      FillBackdrop(out, 8);
      memset(Console.BgPixelLine, 0, 8);
    }
  } else {
    FillBackdrop(out, 256);
    // Sprites alone still run the fetches that move the scroll down a line.
    if (Console.PPUMASK & 0x10) StepVertically();
  }
  MapperSlots.RenderSlot(0);
  if (!(Console.PPUMASK & 0x18)) return;
  const LineSprites& l = SpritesByLine();
  if (Console.PPUMASK & 0x10) DrawSprites(out, l);
  if (l.overflow[Console.scanline + 1]) Console.PPUSTATUS |= 0x20;
}

void FindSprite0Line() {
  const uint8_t* sprite = Console.OAM;
  int top = sprite[0] + 1;
  Console.sprite0_line = kNoSprite0Line;
  for (int line = top; line < top + Console.sprite_height && line < kFrameHeight; line++) {
    if (SpritePixels(sprite, line)) {
      Console.sprite0_line = line;
      return;
    }
  }
}

void FindSprite0Hit() {
  int line = Console.scanline;
  if (line != Console.sprite0_line) return;
  const uint8_t* sprite = Console.OAM;
  int row = line - (sprite[0] + 1);
  if (row < 0 || row >= Console.sprite_height || line >= kFrameHeight) {
    Console.sprite0_line = kNoSprite0Line;  // moved since the frame began
    return;
  }
  Console.sprite0_line = row + 1 < Console.sprite_height ? line + 1 : kNoSprite0Line;
  if ((Console.PPUMASK & 0x18) != 0x18) return;
  uint8_t pixels[8];
  uint64_t row_pixels = SpritePixels(sprite, line);
  memcpy(pixels, &row_pixels, 8);
  // Not under either left clip, and never at the last pixel.
  int left = (Console.PPUMASK & 0x06) == 0x06 ? 0 : 8;
  for (int k = 0; k < 8; k++) {
    int x = sprite[3] + k;
    if (x >= 255) break;
    if (x < left || !pixels[k] || !BackgroundPixel(x)) continue;
    Console.sprite0_line = kNoSprite0Line;
    Console.sprite0_dot = uint8_t(x + 1);  // dot 1 draws pixel 0
    return;
  }
}
