// The main window's commands that read index input files of the DAT folder:
// once they stored the tables they tell every instance, so that the windows
// that show the track-index values reload them.
#include "gui_test.h"
#include "idx_files.h"
#include "idx_tables.h"
#include "ipc_item_log.h"
#include "ipc_items.h"
#include "main_frame_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// 2024-06-02 at Tokyo: -150 on turf, 1200 on dirt.
const char* const kBabLine = "24060205-15012000 999 999 999 999 999 999 999 999 999 999 999 999\r\n";

class IdxInputCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        ASSERT_TRUE(freshTestDatabases());
        // This instance hears its own items as the program does once started.
        ASSERT_TRUE(startIPCServer());
        Clear();
    }
    void TearDown() override
    {
        Clear();
        stopIPCServer();
        pruneIPCInstances();
    }
    void Clear()
    {
        fs::remove_all(getDatFolder());
        fs::create_directories(getDatFolder());
        resetIdxTables();
        testMessages().clear();
    }
};

TEST_F(IdxInputCommandTest, AReadThatStoredTheTablesTellsEveryInstance)
{
    using Handler = void (MyFrame::*)(wxCommandEvent&);
    const struct {
        const char* name;
        Handler handler;
        int id;
        const char* file;
        const char* text;
        bool yes;
        bool told;
    } cases[] = {
        {"馬場指数読み込み", &MyFrame::OnReadBabaIdxFiles, ID_ReadBabaIdxFiles, "BB2406.bab",
         kBabLine, true, true},
        {"declined", &MyFrame::OnReadBabaIdxFiles, ID_ReadBabaIdxFiles, "BB2406.bab",
         kBabLine, false, false},
        {"nothing readable", &MyFrame::OnReadBabaIdxFiles, ID_ReadBabaIdxFiles, "BB2406.bab", "not a track index\r\n",
         true, false},
        {"基準タイム読み込み", &MyFrame::OnReadKijunTimeFiles, ID_ReadKijunTimeFiles, "KM20-1.kjn",
         "#200105000\r\n@05\r\n01600014600355\r\n", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        std::ofstream(getDatFolder() + "/" + c.file, std::ios::binary) << c.text;
        if (c.yes) testMessages().answers.push_back(true);
        MyFrame* frame = newMainFrame({.show = false});
        {
            ItemLog log;
            wxCommandEvent event(wxEVT_MENU, c.id);
            (frame->*c.handler)(event);
            pumpEvents();
            const bool told = std::any_of(log.items.begin(), log.items.end(),
                                          [](const auto& item) { return item.first == ipcitem::kBabaIdxCalc; });
            EXPECT_EQ(told, c.told);
        }
        closeMainFrame(frame);
    }
}

}  // namespace
