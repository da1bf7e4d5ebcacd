// The user's GLSL shader pair, drawn through the ARB shader-object entry points.
#pragma once

// Once, from the frame texture set-up, when UseFragmentShaders is 1. A missing
// file, a missing entry point or a shader that does not compile or link is
// reported in one message box and leaves the frame to the fixed-function
// pipeline.
void LoadShaders(const char* frag_path, const char* vert_path);
// Around the frame quad: the program when one was built, else nothing.
void BeginShaderProgram();
void EndShaderProgram();
// At shut-down: deletes the program, the fragment and the vertex shader.
void DeleteShaders();
