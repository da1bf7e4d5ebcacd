// Interim: replaced by the shader program.
#include "video/shaders.h"
void LoadShaders(const char*, const char*) {}
void BeginShaderProgram() {}
void EndShaderProgram() {}
