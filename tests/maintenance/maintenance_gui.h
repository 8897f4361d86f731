// The window tests of the maintenance library: the world, a shown main
// window at a fixed "now", this instance's messaging and recorded openers.
#pragma once

#include "ipc.h"
#include "ipc_item_log.h"
#include "maintenance_world.h"
#include "openers.h"
#include "window_test.h"

#include <string>
#include <vector>

// The race cards asked for: (race code, page).
struct OpenedCard {
    std::string racecode;
    int page = 0;
    bool tokubetsu = false;
};

class MaintenanceWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        mworld::setUp();
        static bool server = startIPCServer();
        ASSERT_TRUE(server);
        opener::registerShutsubahyouFrame([this](MDIParentEx*, const std::string& racecode, int page, bool tokubetsu) {
            cards.push_back({racecode, page, tokubetsu});
        });
        ShowMainWindow(wxDateTime(10, wxDateTime::Jun, 2024, 12, 0, 0));
    }
    void TearDown() override
    {
        opener::registerShutsubahyouFrame(nullptr);
        MainWindowTest::TearDown();
    }
    std::vector<OpenedCard> cards;
};
