// The file choosers and message boxes of the menu commands. All are modal.
#pragma once
#include <string>

struct FileDialog {
  bool save;  // a save chooser, else an open chooser
  const char* title;
  const char* description;  // "NES ROMs (*.nes)"
  const char* pattern;      // "*.nes"
  const char* extension;    // added when the chosen name has none
  const char* folder;       // initial folder; a missing one leaves the current one
  const char* file_name;    // initial name, or empty
};

// True with the chosen path; false when the user cancels.
bool ChooseFile(const FileDialog& dialog, std::string* path);
// A box with an OK button; also printed on stderr, where a terminal shows it.
void ShowError(const char* text);
void ShowMessage(const char* title, const char* text);
