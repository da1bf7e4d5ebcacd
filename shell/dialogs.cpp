#include "shell/dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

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

}  // namespace

bool ChooseFile(const FileDialog& dialog, std::string* path) {
  Fl_Native_File_Chooser chooser;
  chooser.type(dialog.save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                           : Fl_Native_File_Chooser::BROWSE_FILE);
  chooser.title(dialog.title);
  chooser.filter(dialog.filter);
  // A folder that does not exist leaves the chooser in the current one.
  chooser.directory(IsFolder(dialog.folder) ? dialog.folder : ".");
  if (*dialog.file_name) chooser.preset_file(dialog.file_name);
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
  fl_alert("%s", text);
}

void ShowMessage(const char* title, const char* text) {
  fl_close = "OK";
  fl_message_title(title);
  fl_message("%s", text);
}
