#include "shell/profile.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/files.h"

namespace {

std::string Trim(const std::string& s) {
  size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The section a header line opens, or false for any other line.
bool SectionHeader(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t[0] != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

bool Comment(const std::string& line) {
  std::string t = Trim(line);
  return !t.empty() && (t[0] == ';' || t[0] == '#');
}

// The key of a key=value line, or false.
bool KeyLine(const std::string& line, std::string* key, std::string* value) {
  if (Comment(line)) return false;
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(line.substr(0, eq));
  *value = Trim(line.substr(eq + 1));
  return !key->empty();
}

// A UTF-8 byte-order mark some editors put first; kept apart so the first
// section header is seen, and written back as it was.
const char kByteOrderMark[] = "\xEF\xBB\xBF";

bool Exists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

bool IsFile(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The file's lines, every byte kept, NULs included; false when the file is
// there but cannot be read.
bool ReadLines(const char* path, std::vector<std::string>* lines, bool* marked = nullptr) {
  lines->clear();
  if (!Exists(path)) return true;
  std::ifstream file(path, std::ios::binary);
  if (!file || !IsFile(path)) return false;
  std::string line;
  while (std::getline(file, line)) lines->push_back(line);
  if (file.bad()) return false;
  bool mark = !lines->empty() && (*lines)[0].rfind(kByteOrderMark, 0) == 0;
  if (mark) (*lines)[0].erase(0, strlen(kByteOrderMark));
  if (marked) *marked = mark;
  return true;
}

bool FindValue(const char* section, const char* key, const char* path, std::string* value) {
  std::vector<std::string> lines;
  ReadLines(path, &lines);
  bool in_section = false;
  for (const std::string& line : lines) {
    std::string name;
    if (SectionHeader(line, &name)) {
      in_section = SameName(name, section);
    } else if (in_section && KeyLine(line, &name, value) && SameName(name, key)) {
      if (value->size() >= 2 && (*value)[0] == '"' && value->back() == '"')
        *value = value->substr(1, value->size() - 2);
      return true;
    }
  }
  return false;
}

// Replaces the file in one rename once the new bytes are on disk (see
// ReplaceFile): a link is followed and the file keeps its permissions.
bool WriteLines(const std::vector<std::string>& lines, bool marked, const char* path) {
  std::string text = marked ? kByteOrderMark : "";
  for (const std::string& line : lines) text += line + '\n';
  return ReplaceFile(path, text.data(), text.size()) == kReplaceOk;
}

// Replaces the key's line, or adds it after its section's last key, or adds
// the section at the end.
void SetEntry(const ProfileEntry& entry, const char* cr, std::vector<std::string>* lines) {
  const std::string line = entry.key + "=" + entry.value + cr;
  bool in_section = false;
  size_t insert_at = std::string::npos;  // after the section's last key
  for (size_t i = 0; i < lines->size(); i++) {
    std::string name, old_value;
    if (SectionHeader((*lines)[i], &name)) {
      if (in_section) break;
      in_section = SameName(name, entry.section.c_str());
      if (in_section) insert_at = i + 1;
    } else if (in_section && KeyLine((*lines)[i], &name, &old_value)) {
      if (SameName(name, entry.key.c_str())) {
        (*lines)[i] = line;
        return;
      }
      insert_at = i + 1;
    }
  }
  if (insert_at != std::string::npos) {
    lines->insert(lines->begin() + insert_at, line);
  } else {
    lines->push_back("[" + entry.section + "]" + cr);
    lines->push_back(line);
  }
}

}  // namespace

bool ProfileReadable(const char* path) {
  std::vector<std::string> lines;
  return ReadLines(path, &lines);
}

int ReadProfileInt(const char* section, const char* key, int fallback, const char* path) {
  std::string value;
  if (!FindValue(section, key, path, &value) || value.empty()) return fallback;
  return static_cast<int>(strtol(value.c_str(), nullptr, 10));
}

std::string ReadProfileString(const char* section, const char* key, const char* fallback,
                              const char* path) {
  std::string value;
  return FindValue(section, key, path, &value) ? value : fallback;
}

int WriteProfileString(const char* section, const char* key, const char* value, const char* path) {
  return WriteProfileStrings({{section, key, value}}, path);
}

int WriteProfileStrings(const std::vector<ProfileEntry>& entries, const char* path) {
  bool marked = false;
  std::vector<std::string> lines;
  if (!ReadLines(path, &lines, &marked)) return -1;  // never over a file it could not read
  // Lines that end in CR keep it; new lines follow the file's first line.
  const char* cr = !lines.empty() && !lines[0].empty() && lines[0].back() == '\r' ? "\r" : "";
  for (const ProfileEntry& entry : entries) SetEntry(entry, cr, &lines);
  return WriteLines(lines, marked, path) ? 0 : -1;
}
