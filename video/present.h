// The picture area's GL context and the frame texture drawn on one quad.
#pragma once

class Fl_Gl_Window;

// Double-buffered legacy context with a 16-bit or deeper depth buffer, swap
// interval 1 where the driver has it, then the frame texture. Call after the
// window is shown. 0 on success, -1 when no such context can be had.
int CreateGlContext(Fl_Gl_Window* window);
void CreateFrameTexture();
// RunFrame's first step: shows the picture the previous frame finished.
void PresentFrame();
// Uploads TextureBuffer and draws it on the quad, on the model-view matrix
// LoadFrameModelView leaves.
void DrawFrameQuad();
// The matrix the title scene leaves behind, which the quad's transform builds on.
void LoadFrameModelView();
// Draws again what the window shows, into the back buffer, without a swap:
// the last uploaded frame while a cartridge runs, else one title-scene pass.
void RedrawPicture(bool running);
void SwapPicture();
// The picture area in pixels.
int PictureWidth();
int PictureHeight();
void DestroyGlContext();
