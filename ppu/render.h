// The whole-line renderer with sprites.
#pragma once

void DrawScanline();
void FindSprite0Line();
