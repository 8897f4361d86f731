// The options dialog under a display: the tree and the pages built once when
// selected, the values shown from an empty store, the marks and the save with
// its restart question, the master pages' slots, and its layout.
#include "layout_check.h"
#include "option_rows.h"
#include "options_fixture.h"
#include "screenshot.h"
#include "setting_colours.h"
#include "speed_idx.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting_dialog.h"

#include <cstdio>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/propgrid/manager.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

wxString utf8(const std::string& s) { return wxString::FromUTF8(s); }

// Opens the dialog over a fresh database and offers helpers to select pages, reach properties and
// make edits the way the grid makes them.
class UserSettingDialogTest : public OptionsTest {
protected:
    void Open(const std::vector<std::string>& statements = {})
    {
        // A failed setup or a skip leaves dialog null; every test returns early on that.
        SetUpDb(statements);
        if (HasFatalFailure() || IsSkipped()) return;
        dialog = new UserSettingDialog(nullptr);
    }
    void TearDown() override
    {
        // Destroy defers the deletion; pumping events runs it before the next test's database
        // reset.
        if (dialog) dialog->Destroy();
        pumpEvents();
    }
    void OpenAllPages()
    {
        // Selecting a page builds it the first time, so afterwards every property can be reached.
        for (const std::string& name : optionPageNames()) dialog->SelectPage(utf8(name));
    }
    wxPGProperty* Property(const wxString& name) const { return dialog->Manager()->GetPropertyByName(name); }
    // An edit as the grid makes it: the value, then the changed event the
    // grid sends to the dialog.
    void Edit(const wxString& name, const wxVariant& value)
    {
        wxPGProperty* p = Property(name);
        ASSERT_TRUE(p) << name;
        p->SetValue(value);
        wxPropertyGridEvent changed(wxEVT_PG_CHANGED, ID_UserSettingManager);
        changed.SetProperty(p);
        changed.SetEventObject(dialog->Manager());
        dialog->ProcessWindowEvent(changed);
        // The changed event is what makes the dialog mark the property for saving.
        ASSERT_TRUE(p->HasFlag(wxPG_PROP_MODIFIED)) << name;
    }
    wxPropertyGridPage* Page(const std::string& name) const
    {
        const int index = dialog->Manager()->GetPageByName(utf8(name));
        // Null for a page the manager does not hold, e.g. one not built yet.
        return index == wxNOT_FOUND ? nullptr : dialog->Manager()->GetPage(static_cast<unsigned>(index));
    }
    // Names of the page's items in order; categories as "[label]".
    std::vector<wxString> Items(const std::string& page) const
    {
        std::vector<wxString> out;
        // Page(page) must exist here: an unbuilt page would be dereferenced as null.
        for (wxPropertyGridIterator it = Page(page)->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
            out.push_back((*it)->IsCategory() ? "[" + (*it)->GetLabel() + "]" : (*it)->GetName());
        return out;
    }
    wxColour ColourOf(const wxString& name) const
    {
        wxColour c;
        c << Property(name)->GetValue();
        return c;
    }

    UserSettingDialog* dialog = nullptr;
};

TEST_F(UserSettingDialogTest, PagesAreBuiltOnceWhenSelectedInTheOrderOfTheTable)
{
    Open();
    if (!dialog) return;
    // The tree's nine items; the speed-index page is not there yet.
    const wxTreeItemId root = dialog->Tree()->GetRootItem();
    // The tree holds all nine page names in table order, checked one by one below.
    ASSERT_EQ(dialog->Tree()->GetChildrenCount(root, false), 9u);
    wxTreeItemIdValue cookie;
    wxTreeItemId item = dialog->Tree()->GetFirstChild(root, cookie);
    for (const std::string& name : optionPageNames()) {
        EXPECT_EQ(dialog->Tree()->GetItemText(item), utf8(name));
        item = dialog->Tree()->GetNextChild(root, cookie);
    }
    // One page fewer in the manager than in the tree: the speed-index page is not added yet.
    EXPECT_EQ(dialog->Manager()->GetPageCount(), 8u);
    EXPECT_TRUE(dialog->BuiltPages().empty());

    // Selected first, the speed-index page is only recorded.
    dialog->SelectPage(utf8(kSpeedIdxPageName));
    // Selecting it before anything else marks it built but still adds no grid page.
    EXPECT_EQ(dialog->Manager()->GetPageCount(), 8u);
    EXPECT_EQ(dialog->BuiltPages().count(utf8(kSpeedIdxPageName)), 1u);
    // Selecting a tree item builds its page.
    wxTreeItemId main = dialog->Tree()->GetFirstChild(root, cookie);
    dialog->Tree()->SelectItem(main);
    // The tree's selection event reaches the dialog only once events are pumped.
    pumpEvents();
    EXPECT_EQ(dialog->BuiltPages().count(utf8(kMainPageName)), 1u);
    // After that first tree selection the speed-index page recorded earlier exists too, with its 6
    // items.
    ASSERT_TRUE(Page(kSpeedIdxPageName));
    EXPECT_EQ(Items(kSpeedIdxPageName).size(), 6u);

    OpenAllPages();
    // Selecting every page twice must not append the pages' items again; the counts below would
    // grow if it did.
    OpenAllPages();  // built once: nothing appended again
    size_t categories = 0, properties = 0;
    for (const std::string& name : optionPageNames()) {
        std::vector<wxString> expected;
        for (const OptionRow& row : optionRows(name))
            expected.push_back(row.kind == OptionKind::Category ? "[" + utf8(row.label) + "]" : utf8(row.key));
        const std::vector<wxString> items = Items(name);
        // Master pages are filled from their slots, not from table rows, so only the other pages
        // are compared with the table.
        if (!findMasterPage(name)) EXPECT_EQ(items, expected) << name;
        for (const wxString& i : items) (i.StartsWith("[") ? categories : properties) += 1;
    }
    // 61 is the table's 11 categories plus one per slot of the 50 on the master pages.
    EXPECT_EQ(categories, 61u);
    // 218 is the table's 138 settings plus 80 properties from the slots.
    EXPECT_EQ(properties, 218u);
    // A check-race slot is its category, then the name, then the colour at index 2.
    EXPECT_EQ(Items("チェックレース")[0], u8("[チェックレース1]"));
    EXPECT_EQ(Items("チェックレース")[2], "CHECK_RACE_COLOUR1");
    // On the mark page each slot is a category and one property, so the 20th mark is at index 39.
    EXPECT_EQ(Items("印")[39], "SIRUSI20");
}

TEST_F(UserSettingDialogTest, AnEmptyStoreShowsEveryDefaultAndLeavesTheReadersDefaultsAlone)
{
    Open();
    if (!dialog) return;
    OpenAllPages();
    for (const std::string& name : optionPageNames())
        for (const OptionRow& row : optionRows(name)) {
            if (row.kind == OptionKind::Category) continue;
            wxPGProperty* p = Property(utf8(row.key));
            ASSERT_TRUE(p) << row.key;
            switch (row.kind) {
            // Flags are ticked for any non-zero default; colours go through the same conversion
            // the readers use.
            case OptionKind::Flag: EXPECT_EQ(p->GetValue().GetBool(), row.def != 0) << row.key; break;
            case OptionKind::Colour: EXPECT_EQ(ColourOf(p->GetName()), colourFromSetting(row.def)) << row.key; break;
            default: EXPECT_EQ(p->GetValue().GetLong(), row.def) << row.key; break;
            }
        }
    // Two values checked directly, not only against the table's defaults.
    EXPECT_TRUE(Property("UseAdjAgariIdx")->GetValue().GetBool());
    EXPECT_EQ(ColourOf("SpeedIdxColour85"), wxColour(0, 100, 0));

    // The calculations and the colour bands read their own defaults still.
    const IdxSettings s = IdxSettings::fromUserSettings(), d;
    EXPECT_EQ(s.useAdjAgariIdx, d.useAdjAgariIdx);
    EXPECT_EQ(s.useAdjSpeedIdx, d.useAdjSpeedIdx);
    EXPECT_EQ(s.aveIdxCalcRange, d.aveIdxCalcRange);
    EXPECT_EQ(s.abcdRankDistinguishSibaDirt, d.abcdRankDistinguishSibaDirt);
    EXPECT_EQ(s.agariSenkoTop3CalcRange, d.agariSenkoTop3CalcRange);
    EXPECT_EQ(s.speedIdxChangeRatePerKGram, d.speedIdxChangeRatePerKGram);
    EXPECT_EQ(getSpeedIdxColour(100), *wxRED);
    EXPECT_EQ(getSpeedIdxColour(96), *wxBLUE);
    EXPECT_EQ(getSenkoIdxColour(-6), wxColour(255, 0, 255));
    EXPECT_EQ(getAgariIdxColour(-30), *wxBLACK);
    // Showing the defaults writes nothing to the store.
    EXPECT_TRUE(storedSettings().empty());
}

TEST_F(UserSettingDialogTest, OnlyMarkedPropertiesAreSavedAlsoOneChangedBack)
{
    // A stored 2 for a flag: shown unticked, and saved as 1 once ticked.
    Open({"INSERT INTO user_setting(id,val) VALUES('DisplayXYZRaceColor','2')"});
    if (!dialog) return;
    OpenAllPages();
    // Stored as 2: shown unticked, saved as 0 or 1.
    EXPECT_FALSE(Property("DisplayXYZRaceColor")->GetValue().GetBool());
    Edit("DisplayKakosouCount", wxVariant(7L));
    // Set back to 5 after 7: it stays marked and is saved.
    Edit("DisplayKakosouCount", wxVariant(5L));
    Edit("DisplayXYZRaceColor", wxVariant(true));
    wxVariant colour;
    colour << wxColour(0x12, 0x34, 0x56);
    Edit("AgariIdxColourLow", colour);
    // A mark's text goes to yosou_sirusi_master row 3, not to user_setting.
    Edit("SIRUSI3", wxVariant(u8("注")));
    EXPECT_TRUE(dialog->Save());
    EXPECT_EQ(storedSettings(), (std::vector<std::string>{"AgariIdxColourLow=5649426", "DisplayKakosouCount=5",
                                                          "DisplayXYZRaceColor=1"}));
    EXPECT_EQ(masterRows("SELECT id,sirusi,weight FROM yosou_sirusi_master WHERE id=3"),
              std::vector<std::string>{"3:注:3000"});
    EXPECT_EQ(userSettingItems(), 1u);
    // No font was changed, so the save needs no restart.
    EXPECT_FALSE(dialog->restartRequired);
    // A completed save clears every mark.
    EXPECT_TRUE(dialog->MarkedProperties().empty());

    // A refused edit changes nothing.
    EXPECT_EQ(dialog->ValidateValue("DisplayKakosouCount", 11), u8("表示する過去走数は、3～10走を指定してください"));
    EXPECT_TRUE(dialog->ValidateValue("DisplayKakosouCount", 10).empty());
}

TEST_F(UserSettingDialogTest, AFontChangeAsksToRestartAndNoKeepsEverythingUnsaved)
{
    Open();
    if (!dialog) return;
    OpenAllPages();
    // A font change makes Save ask the restart question.
    Edit("FontUma", wxVariant(1L));
    Edit("KyuuyouThreshold", wxVariant(30L));
    // No: nothing written, the marks stay, nothing told.
    testMessages().answers = {false};
    EXPECT_FALSE(dialog->Save());
    EXPECT_TRUE(storedSettings().empty());
    EXPECT_EQ(dialog->MarkedProperties().size(), 2u);
    EXPECT_FALSE(dialog->restartRequired);
    EXPECT_EQ(userSettingItems(), 0u);
    // The only notice is the question itself.
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u8("設定変更を反映するには、アプリケーションを閉じる必要があります。よろしいですか？"));
    // Yes: every marked property of every page, the item, the restart.
    testMessages().answers = {true};
    // Yes writes both marked values, sends one item and sets restartRequired.
    EXPECT_TRUE(dialog->Save());
    EXPECT_EQ(storedSettings(), (std::vector<std::string>{"FontUma=1", "KyuuyouThreshold=30"}));
    EXPECT_TRUE(dialog->restartRequired);
    EXPECT_EQ(userSettingItems(), 1u);
}

TEST_F(UserSettingDialogTest, SlotNShowsAndSavesTheRowWhoseIdIsN)
{
    // The masters are replaced: check_uma has rows 1–3 (row 2 with an empty name), marks have rows
    // 1, 2, 4 and -9999.
    Open({"DELETE FROM check_uma_master", "DELETE FROM yosou_sirusi_master",
          "INSERT INTO check_uma_master(id,name,color) VALUES(1,'本命',255)",
          "INSERT INTO check_uma_master(id,name,color) VALUES(2,'',16711680)",
          "INSERT INTO check_uma_master(id,name,color) VALUES(3,'穴',5649426)",
          "INSERT INTO yosou_sirusi_master(id,weight,sirusi) VALUES(1,10,'◎')",
          "INSERT INTO yosou_sirusi_master(id,weight,sirusi) VALUES(2,20,'○')",
          "INSERT INTO yosou_sirusi_master(id,weight,sirusi) VALUES(4,40,'△')",
          "INSERT INTO yosou_sirusi_master(id,weight,sirusi) VALUES(-9999,99999,'消')"});
    if (!dialog) return;
    OpenAllPages();
    const struct {
        const char* name;
        const char* text;
    } names[] = {{"CHECK_UMA_NAME1", "本命"}, {"CHECK_UMA_NAME2", ""}, {"CHECK_UMA_NAME3", "穴"},
                 {"CHECK_UMA_NAME4", ""},     {"CHECK_UMA_NAME10", ""}, {"SIRUSI1", "◎"},
                 {"SIRUSI2", "○"},            {"SIRUSI3", ""},          {"SIRUSI4", "△"},
                 {"SIRUSI20", ""},            {"CHECK_RACE_NAME1", "チェックレース1"}};
    // Slot N shows the row whose id is N: slot 3 of the marks, 4 and 10 of check_uma have no row
    // and show empty; row -9999 shows in no slot; check_race keeps its shipped rows.
    for (const auto& n : names) EXPECT_EQ(Property(n.name)->GetValueAsString(), u8(n.text)) << n.name;
    // Stored 255 is red in the low byte; a slot without a row shows white.
    EXPECT_EQ(ColourOf("CHECK_UMA_COLOUR1"), *wxRED);
    EXPECT_EQ(ColourOf("CHECK_UMA_COLOUR3"), wxColour(0x12, 0x34, 0x56));
    EXPECT_EQ(ColourOf("CHECK_UMA_COLOUR4"), *wxWHITE);
    EXPECT_EQ(ColourOf("CHECK_RACE_COLOUR19"), colourFromSetting(12582976));

    wxVariant colour;
    colour << wxColour(1, 2, 3);
    // Row 19 exists, so only its colour is changed.
    Edit("CHECK_RACE_COLOUR19", colour);
    Edit("CHECK_UMA_NAME5", wxVariant(u8("新")));
    Edit("SIRUSI3", wxVariant(u8("▲")));
    ASSERT_TRUE(dialog->Save());
    // Row 19 keeps its name and takes (1, 2, 3), i.e. 197121; row 20 is untouched.
    EXPECT_EQ(masterRows("SELECT id,name,color FROM check_race_master WHERE id>=19 ORDER BY id"),
              (std::vector<std::string>{"19:チェックレース19:197121", "20:チェックレース20:49280"}));
    // The new list has the white its slot showed.
    EXPECT_EQ(masterRows("SELECT id,name,color FROM check_uma_master WHERE id>=3 ORDER BY id"),
              (std::vector<std::string>{"3:穴:5649426", "5:新:16777215"}));
    // Row 3 is created with weight 3000; rows 1, 2 and 4 keep their weights.
    EXPECT_EQ(masterRows("SELECT id,sirusi,weight FROM yosou_sirusi_master WHERE id BETWEEN 1 AND 4 ORDER BY id"),
              (std::vector<std::string>{"1:◎:10", "2:○:20", "3:▲:3000", "4:△:40"}));
}

TEST_F(UserSettingDialogTest, ADatabaseErrorKeepsTheDialogAndTheMarksOfWhatWasNotWritten)
{
    Open();
    if (!dialog) return;
    OpenAllPages();
    Edit("DisplayKakosouCount", wxVariant(4L));
    Edit("SIRUSI2", wxVariant(wxString(30, 'x')));  // too long for its column
    Edit("CHECK_UMA_NAME1", wxVariant(u8("本命")));
    // The save stops at the mark that does not fit its column.
    EXPECT_FALSE(dialog->Save());
    EXPECT_EQ(storedSettings(), std::vector<std::string>{"DisplayKakosouCount=4"});
    // Only the written property loses its mark; the failed one and the unreached one stay marked
    // for a second try.
    EXPECT_FALSE(Property("DisplayKakosouCount")->HasFlag(wxPG_PROP_MODIFIED));
    EXPECT_TRUE(Property("SIRUSI2")->HasFlag(wxPG_PROP_MODIFIED));
    EXPECT_TRUE(Property("CHECK_UMA_NAME1")->HasFlag(wxPG_PROP_MODIFIED));
    EXPECT_EQ(testMessages().notices.size(), 1u);
    // Something was written before the error, so the item is still sent.
    EXPECT_EQ(userSettingItems(), 1u);
}

TEST_F(UserSettingDialogTest, CancelEndsTheDialogLikeItsCloseBoxAndSavesNothing)
{
    Open();
    if (!dialog) return;
    // Runs once ShowModal has started its loop; the edit is made through the manager, then Cancel
    // is clicked.
    dialog->CallAfter([this] {
        dialog->SelectPage(utf8(kMainPageName));
        dialog->Manager()->ChangePropertyValue("DisplayKakosouCount", wxVariant(4L));
        wxCommandEvent click(wxEVT_BUTTON, ID_UserSettingCancel);
        dialog->ProcessWindowEvent(click);
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(storedSettings().empty());
    EXPECT_EQ(userSettingItems(), 0u);
}

// Escape in a value editor ends that edit only; on the dialog it asks before
// the edits of every page are dropped (No keeps them), and without edits it
// closes at once.
TEST_F(UserSettingDialogTest, EscapeEndsTheEditOnlyAndAsksBeforeDroppingEdits)
{
    Open();
    if (!dialog) return;
    bool checked = false;
    const auto steps = [&] {
        dialog->SelectPage(utf8(kMainPageName));
        Edit("DisplayKakosouCount", wxVariant(3L));
        wxPropertyGrid* grid = dialog->Manager()->GetGrid();
        // Selecting with focus opens the property's text editor.
        ASSERT_TRUE(grid->SelectProperty("KyuuyouThreshold", true));
        auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
        ASSERT_TRUE(editor);
        // Typed but not committed: Escape below must drop it.
        editor->SetValue("9");
        pressKey(editor, WXK_ESCAPE);
        ASSERT_TRUE(dialog->IsModal());
        // Escape in the editor keeps the dialog and puts back 60, the value shown before, without
        // marking the property.
        EXPECT_EQ(Property("KyuuyouThreshold")->GetValue().GetLong(), 60);
        EXPECT_FALSE(Property("KyuuyouThreshold")->HasFlag(wxPG_PROP_MODIFIED));
        EXPECT_EQ(editor->GetValue(), "60");  // the edit put back
        EXPECT_EQ(Property("DisplayKakosouCount")->GetValue().GetLong(), 3);
        EXPECT_TRUE(testMessages().notices.empty());
        // On the dialog: asked; No keeps the dialog and its edits.
        testMessages().answers = {false};
        // Escape on the tree is handled by the dialog, which asks because one edit is marked.
        pressKey(dialog->Tree(), WXK_ESCAPE);
        ASSERT_EQ(testMessages().notices.size(), 1u);
        EXPECT_EQ(testMessages().notices[0], u8("変更した設定は保存されていません。変更を破棄して閉じますか？"));
        ASSERT_TRUE(dialog->IsModal());
        // No keeps the one marked edit.
        EXPECT_EQ(dialog->MarkedProperties().size(), 1u);
        // Yes drops them.
        testMessages().answers = {true};
        checked = true;
        // Yes ends the modal loop with wxID_CANCEL, so ShowModal returns.
        pressKey(dialog->Tree(), WXK_ESCAPE);
    };
    dialog->CallAfter([&] {
        steps();
        // A failed ASSERT returns from steps early with the dialog still open; ending it with
        // wxID_ABORT makes the test fail instead of hanging.
        if (dialog->IsModal()) dialog->EndModal(wxID_ABORT);  // a step failed
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(storedSettings().empty());
    EXPECT_EQ(userSettingItems(), 0u);

    // Without edits no question.
    dialog->Destroy();
    dialog = new UserSettingDialog(nullptr);
    testMessages().clear();
    dialog->CallAfter([&] {
        pressKey(dialog->Tree(), WXK_ESCAPE);
        // Without edits Escape must close at once; if not, wxID_ABORT fails the check below.
        if (dialog->IsModal()) dialog->EndModal(wxID_ABORT);
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(testMessages().notices.empty());
}

// A refused value is told in the program's own box.
TEST_F(UserSettingDialogTest, ARefusedValueIsToldInTheProgramsBox)
{
    Open();
    if (!dialog) return;
    dialog->SelectPage(utf8(kMainPageName));
    const struct {
        const char* name;
        long value;
        const char* message;
    } cases[] = {
        {"DisplayKakosouCount", 11, "表示する過去走数は、3～10走を指定してください"},
        {"KyuuyouThreshold", 3000000000L, "0以上の数値を指定してください"},
        {"TenkaiSihyouRaceCount", 3000000000L, "指定できる数値の範囲を超えています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testMessages().clear();
        const wxVariant before = Property(c.name)->GetValue();
        // The grid's change returns false when the dialog refuses the value.
        EXPECT_FALSE(dialog->Manager()->GetGrid()->ChangePropertyValue(c.name, wxVariant(c.value)));
        ASSERT_EQ(testMessages().notices.size(), 1u);
        EXPECT_EQ(testMessages().notices[0], u8(c.message));
        // The refusal comes in the program's message box with the caption "Message".
        EXPECT_EQ(testMessages().captions[0], "Message");
        EXPECT_EQ(Property(c.name)->GetValue(), before);
        // A refused value is not kept and not marked.
        EXPECT_FALSE(Property(c.name)->HasFlag(wxPG_PROP_MODIFIED));
    }
}

// On a screen of 800 x 600 and of 1280 x 800, with the usual font and a
// larger one, the whole dialog is on the screen: the tree, the grid with a
// colour's chooser button and the spin buttons, 保存 and キャンセル; at 1280 x
// 800 the longest label (the navigraph's flag) fits its column too. Each
// runs in a child of this binary on a display of that size.
TEST_F(UserSettingDialogTest, FitsScreensOf800x600And1280x800InBothFonts)
{
    // Unset, this run is the parent that starts the children; set, this run is a child and checks
    // the layout on its screen.
    const char* small = std::getenv("KT_OPTIONS_SMALL_SCREEN");
    if (!small) {
        REQUIRE_GUI();
        // Two screens times two font scales: four children.
        for (const char* size : {"800x600", "1280x800"})
            for (const char* fontScale : {"1", "1.36"}) {
                SCOPED_TRACE(std::string(size) + " " + fontScale);
                std::string out;
                // sh gets the binary as $0, the filter as $1 and the size as $2, and xvfb-run
                // starts the binary on a screen of that size at 24 bits; the environment tells the
                // child its size and GDK_DPI_SCALE sets the font scale.
                EXPECT_EQ(runProcess({"/bin/sh", "-c", "exec xvfb-run -a -s \"-screen 0 $2x24\" \"$0\" \"$1\"",
                                      binPath("options_tests"),
                                      "--gtest_filter=UserSettingDialogTest.FitsScreensOf800x600And1280x800InBothFonts", size},
                                     {std::string("KT_OPTIONS_SMALL_SCREEN=") + size,
                                      std::string("GDK_DPI_SCALE=") + fontScale},
                                     &out),
                          0)
                    << out;
            }
        return;
    }
    Open();
    if (!dialog) return;
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // Fails when the virtual display's client area is not the requested size, so the checks below
    // run on the screen they name.
    ASSERT_EQ(wxString::Format("%dx%d", screen.width, screen.height), small);
    bool checked = false;
    dialog->CallAfter([&] {
        const auto onScreen = [&](wxWindow* w, const char* what) {
            ASSERT_TRUE(w) << what;
            EXPECT_TRUE(screen.Contains(w->GetScreenRect())) << what << " " << w->GetScreenRect().GetRight();
        };
        for (const char* property : {"SpeedIdxColour100", "DisplayKakosouCount"}) {
            // The colour property is on the index colours page, the number on the main page.
            dialog->SelectPage(property[0] == 'S' ? u8("指数表示色") : utf8(kMainPageName));
            ASSERT_TRUE(dialog->Manager()->GetGrid()->SelectProperty(property, true));
            // Lets the editor and its buttons be created and laid out before their rects are read.
            for (int i = 0; i < 10; ++i) {
                dialog->Update();
                wxTheApp->Yield();
                wxMilliSleep(20);
            }
            onScreen(dialog, "dialog");
            onScreen(dialog->Manager()->GetGrid()->GetEditorControl(), property);
            // The secondary control is the colour's chooser button or the spin buttons.
            onScreen(dialog->Manager()->GetGrid()->GetEditorControlSecondary(), property);
        }
        if (screen.width >= 1280) {
            // The last row of the main page carries the longest label.
            const wxString longest = utf8(optionRows(kMainPageName).back().label);
            dialog->SelectPage(utf8(kMainPageName));
            wxPropertyGrid* grid = dialog->Manager()->GetGrid();
            // The label column must hold that label plus 24 scaled pixels.
            EXPECT_GE(grid->GetSplitterPosition(), grid->GetTextExtent(longest).x + dpiScaled(24));
        }
        onScreen(dialog->Tree(), "tree");
        onScreen(dialog->FindWindow(ID_UserSettingSave), "保存");
        onScreen(dialog->FindWindow(ID_UserSettingCancel), "キャンセル");
        // layoutFaults reports clipped or overlapping children of the dialog.
        const std::vector<std::string> faults = layoutFaults(dialog);
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        checked = true;
        dialog->EndModal(wxID_CANCEL);
    });
    dialog->ShowModal();
    EXPECT_TRUE(checked);
}

// With KT_SHOT_DIR set, the page named by KT_SHOT_PAGE ("font"; else the
// index colours) is saved there as <KT_SHOT_NAME>_<page>.png: one shot per
// process, as the screen is read once.
TEST_F(UserSettingDialogTest, NothingIsClippedOrOverlapsOnTheColourAndFontPages)
{
    Open();
    if (!dialog) return;
    // KT_SHOT_PAGE "font" shoots the font page; anything else, or unset, the colours page.
    const bool fontShot = std::getenv("KT_SHOT_PAGE") && std::string(std::getenv("KT_SHOT_PAGE")) == "font";
    bool checked = false;
    dialog->CallAfter([&] {
        const wxTreeItemId root = dialog->Tree()->GetRootItem();
        wxTreeItemIdValue cookie;
        wxTreeItemId colours, font;
        for (wxTreeItemId i = dialog->Tree()->GetFirstChild(root, cookie); i.IsOk();
             i = dialog->Tree()->GetNextChild(root, cookie)) {
            if (dialog->Tree()->GetItemText(i) == u8("指数表示色")) colours = i;
            if (dialog->Tree()->GetItemText(i) == utf8(kFontPageName)) font = i;
        }
        // Both pages are checked; the one to shoot is selected last, so it is on screen when the
        // shot is taken.
        for (const wxTreeItemId& item : {fontShot ? colours : font, fontShot ? font : colours}) {
            dialog->Tree()->SelectItem(item);
            dialog->Raise();
            dialog->Refresh();
            for (int i = 0; i < 50; ++i) {  // the server draws while the loop runs
                dialog->Update();
                wxTheApp->Yield();
                wxMilliSleep(20);
            }
            // The grid shows the page named by the selected tree item.
            EXPECT_EQ(dialog->Manager()->GetSelectedPage(),
                      dialog->Manager()->GetPageByName(dialog->Tree()->GetItemText(item)));
            const std::vector<std::string> faults = layoutFaults(dialog);
            // The longest page name fits the tree.
            EXPECT_LE(dialog->Tree()->GetTextExtent(utf8(kMainPageName)).x + static_cast<int>(dialog->Tree()->GetIndent()),
                      dialog->Tree()->GetClientSize().x);
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        }
        // The dialog is at least 900 pixels wide at the current scale.
        EXPECT_GE(dialog->GetSize().x, static_cast<int>(900 * getDpiScale()));
        std::printf("dpi scale %.2f, dialog %dx%d\n", getDpiScale(), dialog->GetSize().x, dialog->GetSize().y);
        if (std::getenv("KT_SHOT_DIR")) {
            const std::string name = std::getenv("KT_SHOT_NAME") ? std::getenv("KT_SHOT_NAME") : "options";
            // Saved as <KT_SHOT_NAME>_font.png or _colours.png, with "options" as the name when
            // KT_SHOT_NAME is unset.
            EXPECT_TRUE(saveScreenshot(dialog, name + (fontShot ? "_font" : "_colours") + ".png"));
        }
        checked = true;
        dialog->EndModal(wxID_CANCEL);
    });
    dialog->ShowModal();
    EXPECT_TRUE(checked);
}

}  // namespace
