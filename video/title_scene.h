// The animated, lit logo scene shown while no cartridge runs.
#pragma once

// Once, after the GL context exists.
void InitTitleScene();
// Every idle pass, between the buffer clear and the swap.
void DrawTitleScene();
// When a cartridge starts; leaves the model-view matrix the frame quad builds on.
void EndTitleScene();
// 1 on success, 0 on failure.
int LoadLogoTexture(const char* file_name);
