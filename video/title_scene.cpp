// Interim: replaced by the title scene.
#include "video/title_scene.h"
void InitTitleScene() {}
void DrawTitleScene() {}
void EndTitleScene() {}
int LoadLogoTexture(const char*) { return 0; }
