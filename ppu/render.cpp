// Interim: replaced by the renderer.
#include "ppu/render.h"
void DrawScanline() {}
void FindSprite0Line() {}
