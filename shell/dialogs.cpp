#include "shell/dialogs.h"

#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

bool IsFolder(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool HasExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

// The chooser shows a filter as its name followed by "(pattern)".
std::string ChooserFilter(const FileDialog& dialog) {
  std::string name = dialog.description;
  std::string shown = std::string("(") + dialog.pattern + ")";
  if (name.size() > shown.size() &&
      name.compare(name.size() - shown.size(), shown.size(), shown) == 0)
    name.erase(name.size() - shown.size());
  return name + "\t" + dialog.pattern;
}

// A box draws the text after a lone '@' as a symbol, so each is doubled to
// show as itself: a path like "user@host/game.nes" stays whole.
std::string BoxText(const char* text) {
  std::string shown;
  for (const char* p = text; *p; p++) {
    if (*p == '@') shown += '@';
    shown += *p;
  }
  return shown;
}

}  // namespace

bool ChooseFile(const FileDialog& dialog, std::string* path) {
  Fl_Native_File_Chooser chooser;
  chooser.type(dialog.save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                           : Fl_Native_File_Chooser::BROWSE_FILE);
  chooser.title(dialog.title);
  chooser.filter(ChooserFilter(dialog).c_str());
  // A folder that does not exist leaves the chooser in the current one.
  char folder[PATH_MAX];
  if (!realpath(IsFolder(dialog.folder) ? dialog.folder : ".", folder))
    snprintf(folder, sizeof folder, ".");
  chooser.directory(folder);
  // The chooser reads a bare name as one in the current folder.
  std::string preset = std::string(folder) + "/" + dialog.file_name;
  if (*dialog.file_name) chooser.preset_file(preset.c_str());
  if (chooser.show() != 0 || !chooser.filename() || !*chooser.filename()) return false;
  *path = chooser.filename();
  bool exists = access(path->c_str(), F_OK) == 0;
  if (!HasExtension(*path) && (dialog.save || !exists)) {
    *path += std::string(".") + dialog.extension;
    exists = access(path->c_str(), F_OK) == 0;
  }
  if (!dialog.save && !exists) {
    ShowError(("File not found: " + *path).c_str());
    return false;
  }
  return true;
}

void ShowError(const char* text) {
  fprintf(stderr, "tavik: %s\n", text);
  fl_close = "OK";
  fl_message_title("Tavik");
  fl_alert("%s", BoxText(text).c_str());
}

void ShowMessage(const char* title, const char* text) {
  fl_close = "OK";
  fl_message_title(title);
  fl_message("%s", BoxText(text).c_str());
}
