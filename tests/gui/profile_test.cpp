// The settings file layer: what reads give back and what a write keeps.
#include "shell/profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tavik-profile-XXXXXX";
    int fd = mkstemp(name);
    close(fd);
    path_ = name;
  }
  void TearDown() override { remove(path_.c_str()); }

  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream file(path_, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  std::string String(const char* section, const char* key, const char* fallback = "none") {
    return ReadProfileString(section, key, fallback, path_.c_str());
  }

  std::string path_;
};

TEST_F(ProfileTest, ReadsIntegersAsTheLeadingNumber) {
  Write(
      "[RenderSystem]\n"
      "A=640\n"
      "B = 640x480 \n"
      "C=abc\n"
      "D=\n"
      "E=-12\n"
      "F=  7\r\n");
  const struct {
    const char* key;
    int expected;
  } cases[] = {{"A", 640}, {"B", 640}, {"C", 0}, {"D", 99}, {"E", -12}, {"F", 7}, {"G", 99}};
  for (const auto& c : cases)
    EXPECT_EQ(ReadProfileInt("RenderSystem", c.key, 99, path_.c_str()), c.expected) << c.key;
}

TEST_F(ProfileTest, NamesMatchWithoutCaseAndOnlyInTheirSection) {
  Write(
      "; RomPath=Commented\n"
      "[other]\n"
      "RomPath=Wrong\n"
      "[ PATHS ]\n"
      "  rompath = My Games \n"
      "SavePath=\"quoted\"\n"
      "Long=" +
      std::string(300, 'x') + "\n");
  EXPECT_EQ(String("Paths", "RomPath"), "My Games");
  EXPECT_EQ(String("Paths", "SavePath"), "quoted");
  EXPECT_EQ(String("Paths", "Long"), std::string(300, 'x')) << "no length limit";
  EXPECT_EQ(String("Paths", "ScreeniePath", "Screenshots"), "Screenshots");
  EXPECT_EQ(String("Emulation", "RomPath"), "none");
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndAWriteCreatesIt) {
  remove(path_.c_str());
  EXPECT_EQ(ReadProfileInt("Emulation", "MuteSound", 3, path_.c_str()), 3);
  EXPECT_EQ(String("Paths", "RomPath", "ROMs"), "ROMs");
  ASSERT_EQ(WriteProfileString("Paths", "RomPath", "ROMs", path_.c_str()), 0);
  ASSERT_EQ(WriteProfileString("Paths", "SavePath", "Saves", path_.c_str()), 0);
  ASSERT_EQ(WriteProfileString("Emulation", "MuteSound", "0", path_.c_str()), 0);
  EXPECT_EQ(Read(), "[Paths]\nRomPath=ROMs\nSavePath=Saves\n[Emulation]\nMuteSound=0\n");
}

// Key by key or all in one write, the same file.
TEST_F(ProfileTest, WriteReplacesOneKeyAndKeepsEveryOtherLine) {
  const std::vector<ProfileEntry> entries = {
      {"Paths", "RomPath", "New"}, {"Paths", "SavePath", "Saves"}, {"Emulation", "MuteSound", "0"}};
  for (bool in_one_write : {false, true}) {
    Write(
        "; settings\r\n"
        "[paths]\r\n"
        "rompath = Old\r\n"
        "Extra=1\r\n"
        "\r\n"
        "# next\r\n"
        "[Emulation]\r\n"
        "MuteSound=1");
    if (in_one_write) {
      ASSERT_EQ(WriteProfileStrings(entries, path_.c_str()), 0);
    } else {
      for (const ProfileEntry& e : entries)
        ASSERT_EQ(
            WriteProfileString(e.section.c_str(), e.key.c_str(), e.value.c_str(), path_.c_str()),
            0);
    }
    EXPECT_EQ(Read(),
              "; settings\r\n"
              "[paths]\r\n"
              "RomPath=New\r\n"
              "Extra=1\r\n"
              "SavePath=Saves\r\n"
              "\r\n"
              "# next\r\n"
              "[Emulation]\r\n"
              "MuteSound=0\r\n")
        << (in_one_write ? "in one write" : "key by key");
  }
}

// A byte-order mark, a link to the file and its permissions all survive a write.
TEST_F(ProfileTest, WriteKeepsMarkLinkAndPermissions) {
  Write("\xEF\xBB\xBF[Paths]\nRomPath=Old\n");
  EXPECT_EQ(String("Paths", "RomPath"), "Old");
  chmod(path_.c_str(), 0600);
  std::string link = path_ + ".link";
  ASSERT_EQ(symlink(path_.c_str(), link.c_str()), 0);
  EXPECT_EQ(WriteProfileString("Paths", "RomPath", "New", link.c_str()), 0);
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  remove(link.c_str());
  EXPECT_EQ(Read(), "\xEF\xBB\xBF[Paths]\nRomPath=New\n");
}

// Root ignores permission bits, so the failures are a missing folder and a
// file-size limit standing in for a full disk.
TEST_F(ProfileTest, FailedWriteLeavesTheFileAsItWas) {
  EXPECT_EQ(WriteProfileString("Paths", "RomPath", "x", "/nonexistent-folder/tavik.ini"), -1);
  Write("[Paths]\nRomPath=Old\n");
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit tiny = old_limit;
  tiny.rlim_cur = 4;
  void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tiny);
  int result = WriteProfileString("Paths", "RomPath", "New", path_.c_str());
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(Read(), "[Paths]\nRomPath=Old\n");
}

// Every byte of the other lines is written back, a NUL or a UTF-16 text
// included, and a line longer than any path buffer too.
TEST_F(ProfileTest, WriteKeepsLinesByteForByte) {
  const std::string odd("; a\0b\n\xFF\xFEh\0i\0\n[Paths]\nRomPath=Old\n", 33);
  const std::string long_line = "Note=" + std::string(1000, 'x') + "\n";
  Write(odd + long_line);
  EXPECT_EQ(WriteProfileString("Paths", "RomPath", "New", path_.c_str()), 0);
  EXPECT_EQ(Read(), std::string("; a\0b\n\xFF\xFEh\0i\0\n[Paths]\nRomPath=New\n", 33) + long_line);
}

// A settings file that is there but cannot be read is never written over.
TEST_F(ProfileTest, UnreadableFileIsNeverWritten) {
  remove(path_.c_str());
  ASSERT_EQ(mkdir(path_.c_str(), 0755), 0);
  EXPECT_FALSE(ProfileReadable(path_.c_str()));
  EXPECT_EQ(WriteProfileString("Paths", "RomPath", "New", path_.c_str()), -1);
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  rmdir(path_.c_str());
  EXPECT_TRUE(ProfileReadable(path_.c_str())) << "a missing file";
}

}  // namespace
