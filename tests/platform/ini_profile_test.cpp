#include "ini_profile.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Code page 932, CR LF, the way the old settings files were written: a name
// in kanji (チェック = 83 60 83 46 83 62 83 4E), blanks around names and
// values, a section and a key repeated, a line with a lone lead byte, a
// last line without a line end.
const char kIni[] =
    "top=before any section\r\n"
    "[Title]\r\n"
    "CheckUma0=\x83\x60\x83\x46\x83\x62\x83\x4E\r\n"
    "  CheckUma1 =  spaced out \t\r\n"
    "CheckUma2=\r\n"
    "CheckUma1=second\r\n"
    "Broken=\x83\r\n"
    "Long=abcdefghij\r\n"
    "[ Color ]\r\n"
    "CheckUma0=255\r\n"
    "CheckUma1= -12x\r\n"
    "CheckUma2=abc\r\n"
    "CheckUma3=4294967297\r\n"
    "[title]\r\n"
    "CheckUma5=in the second Title\r\n"
    "[CHECKRACE]\r\n"
    "MARK[3]=\x82\xa0 last";

class IniProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = fs::temp_directory_path() / ("ini_profile_" + std::to_string(::getpid()) + ".ini");
        std::ofstream(path_, std::ios::binary).write(kIni, sizeof kIni - 1);
    }
    void TearDown() override { fs::remove(path_); }
    fs::path path_;
};

struct StringCase {
    const char* section;
    const char* key;
    const char* expected;
    size_t bufferLength;
};

TEST_F(IniProfileTest, StringsAsTheProfileFunctionsGiveThem)
{
    const StringCase cases[] = {
        {"Title", "CheckUma0", "チェック", 350},
        {"TITLE", "checkuma0", "チェック", 350},  // names without regard to case
        {"Title", "CheckUma1", "spaced out", 350},  // trimmed; the first occurrence wins
        {"Title", "CheckUma2", "", 350},            // present but empty: not the default
        {"Color", "CheckUma0", "255", 350},         // blanks inside the brackets dropped
        {"Title", "CheckUma5", "(default)", 350},   // only the first [Title] counts
        {"CHECKRACE", "MARK[3]", "あ last", 350},   // the last line has no line end
        {"Title", "Long", "abcd", 5},               // the buffer holds length - 1 characters
        {"Title", "CheckUma0", "チェ", 3},          // characters, not bytes
        {"Title", "Long", "", 0},
        {"Title", "Broken", "・", 350},             // a byte not in CP932 reads as ・, as Windows reads it
        {"Title", "Missing", "(default)", 350},
        {"Nowhere", "CheckUma0", "(default)", 350},
        {"", "top", "(default)", 350},              // a key before any section belongs to none
        {"Title", "Missing", "(def", 5},            // the default is cut as well
    };
    const IniProfile ini(path_);
    for (const StringCase& c : cases)
        EXPECT_EQ(ini.getString(c.section, c.key, "(default)", c.bufferLength), c.expected)
            << "[" << c.section << "] " << c.key << " in " << c.bufferLength;
    EXPECT_EQ(ini.undecodedLines(), std::vector<size_t>{7});
    EXPECT_TRUE(ini.isPartlyReplaced("title", "broken"));
    EXPECT_FALSE(ini.isPartlyReplaced("Title", "CheckUma0"));
    EXPECT_FALSE(ini.isPartlyReplaced("Title", "Missing"));
}

TEST_F(IniProfileTest, NumbersAsTheProfileFunctionsGiveThem)
{
    const struct {
        const char* section;
        const char* key;
        int expected;
    } cases[] = {
        {"Color", "CheckUma0", 255},
        {"color", "CHECKUMA0", 255},
        {"Color", "CheckUma1", -12},        // digits up to the first other character
        {"Color", "CheckUma2", 0},          // present, no number
        {"Color", "CheckUma3", 1},          // wraps at 32 bits, never traps
        {"Title", "CheckUma2", 12583104},   // empty: the default
        {"Color", "CheckUma9", 12583104},
        {"Nowhere", "CheckUma0", 12583104},
    };
    const IniProfile ini(path_);
    for (const auto& c : cases)
        EXPECT_EQ(ini.getInt(c.section, c.key, 12583104), c.expected) << "[" << c.section << "] " << c.key;
}

TEST(IniProfile, AMissingFileGivesTheDefaults)
{
    const fs::path missing = fs::temp_directory_path() / "no_such_profile_file.ini";
    EXPECT_EQ(getPrivateProfileString("Title", "CheckUma0", "", 350, missing), "");
    EXPECT_EQ(getPrivateProfileString("Title", "CheckUma0", "x", 350, missing), "x");
    EXPECT_EQ(getPrivateProfileInt("Color", "CheckUma0", 12583104, missing), 12583104);
    // A folder in place of the file reads the same way.
    EXPECT_EQ(getPrivateProfileInt("Color", "CheckUma0", 7, fs::temp_directory_path()), 7);
}

}  // namespace
