// Private-profile (INI) files: [Section] headers and key=value lines. Section
// and key names match without regard to case; a missing file, section or key
// gives the caller's default.
#pragma once
#include <string>
#include <vector>

// The leading decimal number of the value ("640x480" reads 640, "abc" reads 0);
// the default when the key is missing or its value empty.
int ReadProfileInt(const char* section, const char* key, int fallback, const char* path);
// The value (blanks around it and one pair of enclosing quotes removed), or
// the default.
std::string ReadProfileString(const char* section, const char* key, const char* fallback,
                              const char* path);
// Replaces the key's line, or adds the key at the end of its section (and the
// section at the end of the file); every other line stays as it was. The file
// is replaced in one rename, so a failed write leaves the old one. 0 on
// success, -1 when the file cannot be written.
// A file that exists but cannot be read is never written.
int WriteProfileString(const char* section, const char* key, const char* value, const char* path);
struct ProfileEntry {
  std::string section, key, value;
};
// The same for several keys, in order, in one write of the file.
int WriteProfileStrings(const std::vector<ProfileEntry>& entries, const char* path);
// False when the file is there but cannot be read; a missing file is fine.
bool ProfileReadable(const char* path);
