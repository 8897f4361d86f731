// The start-year question of the set-up command.
#include "dialog_test_support.h"
#include "gui_test.h"
#include "setup_year_dialog.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace {

// For 2024, the maximum and the label's upper year are both 2022; for 2031 they are 2029. The
// minimum is always 1986 and the start value 2000.
TEST(SetupYearDialog, OffersTheYearsUpToTwoBeforeThisOneFrom2000)
{
    REQUIRE_GUI();
    for (const int year : {2024, 2031}) {
        SCOPED_TRACE(year);
        SetupYearDialog dlg(nullptr, year);
        EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("セットアップ開始年の設定"));
        EXPECT_EQ(dlg.lastYear(), year - 2);
        EXPECT_EQ(dlg.spinCtrl()->GetMin(), 1986);
        EXPECT_EQ(dlg.spinCtrl()->GetMax(), year - 2);
        EXPECT_EQ(dlg.spinCtrl()->GetValue(), 2000);
        EXPECT_EQ(dlg.spinCtrl()->GetName(), "wxSpinCtrl");
        EXPECT_EQ(dlg.year(), 2000);
        bool labelled = false;
        const std::string text = "JRA-VANデータの取得を開始する年を指定してください。\n(1986年～" +
                                 std::to_string(year - 2) + "年)";
        // Only the dialog's direct children are searched, so the label must be a wxStaticText
        // placed directly on the dialog.
        for (wxWindow* child : dlg.GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                labelled = labelled || utf8(label->GetLabel()) == text;
        EXPECT_TRUE(labelled);
    }
    // With no year passed, the range is taken from wxDateTime's current year.
    SetupYearDialog now(nullptr);
    EXPECT_EQ(now.lastYear(), wxDateTime::GetCurrentYear() - 2);
}

TEST(SetupYearDialog, OkEndsWith4AndCancelOrTheCloseBoxWith16)
{
    REQUIRE_GUI();
    struct Case {
        const char* name;
        int year;     // set before the press; 0 keeps 2000
        int action;   // the button id, or 0 for the close box
        int end;
        int chosen;
    } cases[] = {
        {"OK", 0, SetupYearDialog::kOkId, AcquisitionEnd::YearChosen, 2000},
        {"OK after choosing", 2015, SetupYearDialog::kOkId, AcquisitionEnd::YearChosen, 2015},
        {"cancel", 2015, SetupYearDialog::kCancelId, AcquisitionEnd::YearCancelled, 2015},
        {"close box", 0, 0, AcquisitionEnd::YearCancelled, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupYearDialog dlg(nullptr, 2024);
        // Queued before ShowModal, so it runs once the modal loop is going.
        dlg.CallAfter([&] {
            if (c.year) dlg.spinCtrl()->SetValue(c.year);
            // A zero action closes the dialog through Close, as the close box does.
            if (c.action) pressButton(dlg.FindWindow(c.action));
            else dlg.Close();
        });
        EXPECT_EQ(dlg.ShowModal(), c.end);
        // year() reports the spin value even on cancel: the cancel case expects 2015.
        EXPECT_EQ(dlg.year(), c.chosen);
    }
}

}  // namespace
