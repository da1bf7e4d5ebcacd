// Turns the finished FrameBuffer into the 24-bit texture picture.
#pragma once
#include <cstdint>

constexpr int kTextureSize = 256;

// 256 x 256 pixels of red, green, blue; rows 0-239 hold the picture.
extern uint8_t TextureBuffer[kTextureSize * kTextureSize * 3];

void ConvertFrame();
