// The user's GLSL shader pair, drawn through the ARB shader-object entry points.
#pragma once

// Once, from the frame texture set-up, when UseFragmentShaders is 1.
void LoadShaders(const char* frag_path, const char* vert_path);
// Around the frame quad: the program when one was built, else nothing.
void BeginShaderProgram();
void EndShaderProgram();
