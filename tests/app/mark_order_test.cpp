// The order of the prediction marks on the race card does not follow their
// texts: a mark's text saved in the options keeps its place in the card's
// mark menu.
#include "gui_test.h"
#include "main_frame_fixture.h"
#include "race_card_frame.h"
#include "test_support.h"
#include "user_setting_model.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

namespace {

std::vector<std::string> markMenu()
{
    const RaceCardMenu menu = BuildSirusiMenu("202412280501", "2020100001");
    std::vector<std::string> labels;
    for (const wxMenuItem* item : menu.menu->GetMenuItems())
        if (!item->IsSeparator()) labels.push_back(item->GetItemLabelText().utf8_string());
    return labels;
}

TEST(MarkOrder, SavingMarkOnesTextKeepsTheCardsMenuOrder)
{
    REQUIRE_GUI();
    ASSERT_TRUE(freshTestDatabases());
    const std::vector<std::string> shipped = {"◎", "○", "▲", "△", "☆", "×", "消し", "印消去・消しを元に戻す"};
    EXPECT_EQ(markMenu(), shipped);
    // What the options dialog saves for the edited slots: mark 1, then mark 4.
    ASSERT_TRUE(saveOptionValues({{"SIRUSI1", wxVariant(wxString::FromUTF8("本")), std::nullopt}}).completed);
    std::vector<std::string> renamed = shipped;
    renamed[0] = "本";
    EXPECT_EQ(markMenu(), renamed);
    ASSERT_TRUE(saveOptionValues({{"SIRUSI4", wxVariant(wxString::FromUTF8("注")), std::nullopt}}).completed);
    renamed[3] = "注";
    EXPECT_EQ(markMenu(), renamed);
}

}  // namespace
