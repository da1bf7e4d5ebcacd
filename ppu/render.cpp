// The whole-line renderer: background tiles straight from the pattern cache,
// then the sprites through a byte buffer composed over the line.
#include "ppu/render.h"

#include <cstring>

#include "core/console.h"
#include "mappers/mapper.h"

namespace {

constexpr int kTileBytes = 64;  // one cache byte per pixel, 8 x 8
constexpr int kRightTable = 0x4000;
constexpr uint8_t kBehind = 0x80;

// One byte per sprite pixel of the line; the 7 spare bytes take a sprite at
// X = 255 without a bounds test.
uint8_t SpriteLine[256 + 8];

// Where the tiles of the line's pattern row come from on one nametable page.
struct TileRow {
  const uint8_t* names;       // name bytes of the row
  const uint8_t* attributes;  // attribute bytes of the row
  int attribute_shift;        // which half (top or bottom) of each attribute quad
  const uint8_t* patterns;    // pattern row fy of tile 0 in the cache
  uint16_t fetch;             // PatternFetchSlot position of tile 0's row
};

TileRow RowOnPage(int nametable, int cy, int fy) {
  const uint8_t* page = PPUBANK[8 + nametable];
  const uint8_t* patterns = PPU_BG + fy * 8;
  return {page + cy * 32, page + 0x3C0 + (cy >> 2) * 8, (cy & 2) * 2, patterns,
          uint16_t((patterns - Console.PatternCache) / 4)};
}

// Draws count pixels of column m, starting at pixel first of the tile, at x.
inline void DrawTilePiece(const TileRow& row, int m, int first, int count, uint16_t* line, int x) {
  int tile = row.names[m];
  int group = (row.attributes[m >> 2] >> ((m & 2) + row.attribute_shift)) & 3;
  const uint16_t* colours = Console.PaletteColours + group * 4;
  uint8_t pixels[8];
  memcpy(pixels, row.patterns + tile * kTileBytes, 8);
  for (int k = 0; k < count; k++) line[x + k] = colours[pixels[first + k]];
  memcpy(Console.BgPixelLine + x, pixels + first, count);
  MapperSlots.PatternFetchSlot(row.fetch + tile * 16);
}

// Fine Y steps before the line is drawn; its carry moves coarse Y, and coarse
// Y 29 moves on to the vertically adjacent nametable.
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

void DrawBackground(uint16_t* line) {
  StepVertically();
  uint16_t v = Console.vram_addr;
  int cx = v & 31;
  int cy = (v >> 5) & 31;
  int fy = (v >> 12) & 7;
  int fine_x = Console.fine_x;

  TileRow row = RowOnPage((v >> 10) & 3, cy, fy);
  DrawTilePiece(row, cx, fine_x, 8 - fine_x, line, 0);
  int x = 8 - fine_x;
  for (int m = cx + 1; m < 32; m++, x += 8) DrawTilePiece(row, m, 0, 8, line, x);
  // Past column 31 the line continues on the horizontally adjacent page.
  Console.vram_addr = v ^= 0x0400;
  row = RowOnPage((v >> 10) & 3, cy, fy);
  for (int m = 0; m < cx; m++, x += 8) DrawTilePiece(row, m, 0, 8, line, x);
  DrawTilePiece(row, cx, 0, fine_x, line, x);
}

// The cache row of a sprite's pattern row (0-15 for 8x16 sprites).
const uint8_t* SpriteRow(uint8_t tile, int row) {
  if (Console.PPUCTRL & 0x20)
    return Console.PatternCache + (tile & 1 ? kRightTable : 0) + (tile & 0xFE) * kTileBytes +
           row * 8;
  return PPU_SP + tile * kTileBytes + row * 8;
}

// Writes the opaque pixels of every sprite on the line into SpriteLine, the
// lowest-numbered last so that it ends up in front. Returns the sprite count.
int CollectSprites(int line) {
  int height = Console.sprite_height;
  int count = 0;
  for (int s = 63; s >= 0; s--) {
    const uint8_t* sprite = Console.OAM + s * 4;
    int row = line - (sprite[0] + 1);
    if (row < 0 || row >= height) continue;
    count++;
    uint8_t attributes = sprite[2];
    if (attributes & 0x80) row = height - 1 - row;
    const uint8_t* pixels = SpriteRow(sprite[1], row);
    uint8_t tag = ((attributes & 3) << 2) | (attributes & 0x20 ? kBehind : 0);
    uint8_t* dest = SpriteLine + sprite[3];
    if (attributes & 0x40) {
      for (int k = 0; k < 8; k++)
        if (pixels[7 - k]) dest[k] = pixels[7 - k] | tag;
    } else {
      for (int k = 0; k < 8; k++)
        if (pixels[k]) dest[k] = pixels[k] | tag;
    }
  }
  return count;
}

// With the background off its pixels count as transparent.
void ComposeSprites(uint16_t* out) {
  bool background = Console.PPUMASK & 0x08;
  const uint16_t* colours = Console.PaletteColours + 16;
  for (int i = 0; i < 256; i += 8) {
    uint64_t chunk;
    memcpy(&chunk, SpriteLine + i, 8);
    if (!chunk) continue;
    for (int k = i; k < i + 8; k++) {
      uint8_t b = SpriteLine[k];
      if (b && (!(b & kBehind) || !background || !Console.BgPixelLine[k]))
        out[k] = colours[b & 0xF];
    }
  }
}

void DrawSprites(uint16_t* out) {
  Console.PPUSTATUS &= ~0x20;
  memset(SpriteLine, 0, sizeof SpriteLine);
  int count = CollectSprites(Console.scanline);
  if (count) ComposeSprites(out);
  if (!(Console.PPUMASK & 0x04)) memset(out, 0, 8 * sizeof *out);
  if (count >= 8) Console.PPUSTATUS |= 0x20;
}

}  // namespace

void DrawScanline() {
  uint16_t* out = Console.FrameBuffer + Console.scanline * 256;
  MapperSlots.RenderSlot(1);
  if (Console.PPUMASK & 0x08) {
    DrawBackground(out);
    if (!(Console.PPUMASK & 0x02)) memset(out, 0, 8 * sizeof *out);
  } else {
    memset(out, 0, 256 * sizeof *out);
  }
  MapperSlots.RenderSlot(0);
  if (Console.PPUMASK & 0x10) DrawSprites(out);
}

void FindSprite0Line() {
  const uint8_t* sprite = Console.OAM;
  int height = Console.sprite_height;
  Console.sprite0_line = 241;
  if (sprite[0] + 1 > 240 || sprite[0] == 0) return;
  for (int i = 0; i < height; i++) {
    uint64_t pixels;
    memcpy(&pixels, SpriteRow(sprite[1], sprite[2] & 0x80 ? height - 1 - i : i), 8);
    if (pixels) {
      Console.sprite0_line = sprite[0] + 1 + i;
      return;
    }
  }
}
