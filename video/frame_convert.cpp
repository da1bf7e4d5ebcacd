// Interim: replaced by the conversion.
#include "video/frame_convert.h"
uint8_t TextureBuffer[kTextureSize * kTextureSize * 3];
void ConvertFrame() {}
