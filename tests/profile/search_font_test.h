// What the search dialogs' screen tests share: the search fixture in a shown
// main window with the dialogs' font setting of the parameter (its `large`),
// and a dialog shown after its first search.
#pragma once

#include "search.h"
#include "search_world.h"
#include "text_convert.h"
#include "user_setting.h"
#include "window_test.h"

#include <memory>

template <class Param>
class SearchFontTest : public MainWindowTest, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        searchworld::searchWorld();
        setUserSettingLong("FontOtherWindow", this->GetParam().large ? 1 : 0);
        ShowMainWindow(wxDateTime(1, wxDateTime::Jun, 2024, 12, 0, 0));
    }
    void TearDown() override
    {
        setUserSettingLong("FontOtherWindow", 0);
        MainWindowTest::TearDown();
    }
    // The kind's dialog as the main window opens it, shown on the screen
    // with its first search done and drawn.
    std::unique_ptr<SearchDialog> OpenShown()
    {
        auto dialog = createSearchDialog(parent, this->GetParam().kind, u8(this->GetParam().text));
        dialog->Show();
        EXPECT_TRUE(waitFor([&] { return !dialog->IsSearching() && dialog->IsShownOnScreen(); }));
        dialog->Raise();
        for (int i = 0; i < 20; ++i) {
            pumpEvents();
            dialog->Update();
            wxMilliSleep(50);
        }
        return dialog;
    }
};
