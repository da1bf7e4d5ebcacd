// The whole-line renderer with sprites.
#pragma once

// sprite0_line when sprite 0 can hit nothing more this frame.
constexpr int kNoSprite0Line = 241;

void DrawScanline();
// At the start of a frame: sprite0_line becomes the first line on which
// sprite 0 has an opaque pixel.
void FindSprite0Line();
// At the start of each line: where an opaque pixel of sprite 0 meets an
// opaque background pixel on this line, sprite0_dot becomes the dot that
// draws it. Moves sprite0_line on to the next line of the sprite while there
// is no hit.
void FindSprite0Hit();
