/*
 * Table-driven tests of the text formatting helpers and the folder getters. Each formatting test
 * pairs inputs with the exact wide string expected, including the int extremes, so range and
 * overflow edges are pinned. The chakusa test first clears the code tables, so only the joining
 * logic is visible. FolderTest deletes the folders under the test home before each test, so every
 * getter call must create what it returns.
 */
#include "format.h"

#include "jvcode.h"
#include "test_support.h"
#include "folders.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Times are tenths of a second: 1234 is 123.4 s, shown as 2:03.4. A value of 0 or less, or 9999
// and up, shows the placeholder; 9998 is the largest value formatted.
TEST(Format, SouhaTime)
{
    const std::pair<int, const wchar_t*> cases[] = {
        {1, L"0:00.1"},    {9, L"0:00.9"},    {10, L"0:01.0"}, {599, L"0:59.9"}, {600, L"1:00.0"},
        {1234, L"2:03.4"}, {9998, L"16:39.8"}, {9999, L"-.--.-"}, {0, L"-.--.-"}, {-5, L"-.--.-"},
        {INT_MIN, L"-.--.-"}, {INT_MAX, L"-.--.-"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(formatSouhaTime(t), text) << t;
}

// Up to 10 days reads as 連闘 and 11 to 59 as weeks. From 60 days the text is days/30 months, so
// 365/30 gives 12 and INT_MAX/30 gives 71582788.
TEST(Format, RestInterval)
{
    const std::pair<int, const wchar_t*> cases[] = {
        {-2, L"連闘"},      {0, L"連闘"},      {7, L"連闘"},      {10, L"連闘"},    {11, L"中1週"},
        {17, L"中1週"},     {18, L"中2週"},    {53, L"中7週"},    {59, L"中7週"},   {60, L"2ヶ月休"},
        {89, L"2ヶ月休"},   {90, L"3ヶ月休"},  {119, L"3ヶ月休"}, {365, L"12ヶ月休"}, {-3, L"中-1週"},
        {INT_MAX, L"71582788ヶ月休"},          {INT_MIN, L"中-306783378週"},
    };
    for (const auto& [days, text] : cases) EXPECT_EQ(formatRestInterval(days), text) << days;
}

// Each digit becomes its full-width form and the sign a full-width minus. INT_MIN is printed with
// all ten digits.
TEST(Format, ZenkakuNumber)
{
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"０"},       {7, L"７"},          {10, L"１０"},     {105, L"１０５"}, {400, L"４００"},
        {-12, L"－１２"}, {INT_MAX, L"２１４７４８３６４７"}, {INT_MIN, L"－２１４７４８３６４８"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(toZenkakuNumber(n), text) << n;
}

TEST(Format, ChakusaTextStructure)
{
    // No margin table loaded: every code adds an empty name, so only the
    // joining shows.
    clearJVCodeTables();
    const std::pair<std::string, const wchar_t*> cases[] = {
        {"         ", L""},  {"   1  2  ", L""}, {"1        ", L""}, {"1  2     ", L"+"},
        {"1  2  3  ", L"++"}, {"1  2", L"+"},     {"1", L""},          {"", L""},
        {"1  2  3  4  ", L"++"},
    };
    // Codes are read in 3-character slots and "+" joins consecutive codes, but a blank first slot
    // gives nothing, a short last slot still counts, and a fourth code adds no further join.
    for (const auto& [field, text] : cases) EXPECT_EQ(buildChakusaText(field), text) << field;
}

// The folders go into the test process's own program folder.
class FolderTest : public ::testing::Test {
protected:
    // The getters must create VXDATA and Output themselves. The error_code keeps remove_all from
    // throwing when a folder is absent.
    void SetUp() override
    {
        home_ = testHome();
        ASSERT_FALSE(home_.empty());
        for (const char* name : {"VXDATA", "Output"}) {
            std::error_code ec;
            fs::remove_all(home_ / name, ec);
        }
    }

    fs::path home_;
};

TEST_F(FolderTest, VxdataFolderWithBackup)
{
    // The call also creates a BACKUP subfolder, and a second call with the folders present returns
    // the same path.
    const std::string path = getVxdataFolder();
    EXPECT_EQ(fs::path(path), home_ / "VXDATA");
    EXPECT_TRUE(fs::is_directory(home_ / "VXDATA" / "BACKUP"));
    EXPECT_EQ(getVxdataFolder(), path);  // existing folders are fine
}

TEST_F(FolderTest, OutputFolderAndOneSubfolder)
{
    // An empty name gives the Output folder itself, created empty.
    EXPECT_EQ(fs::path(getOutputFolder("")), home_ / "Output");
    EXPECT_TRUE(fs::is_directory(home_ / "Output"));
    EXPECT_TRUE(fs::is_empty(home_ / "Output"));

    EXPECT_EQ(fs::path(getOutputFolder("csv")), home_ / "Output" / "csv");
    EXPECT_TRUE(fs::is_directory(home_ / "Output" / "csv"));
}

TEST_F(FolderTest, CreationFailureStillGivesThePath)
{
    // A file where the folder should be: nothing can be created, the path
    // comes back all the same.
    { std::ofstream(home_ / "Output"); }
    EXPECT_EQ(fs::path(getOutputFolder("csv")), home_ / "Output" / "csv");
    // The plain file stays where it is; no folder replaces it.
    EXPECT_FALSE(fs::is_directory(home_ / "Output"));
}

}  // namespace
