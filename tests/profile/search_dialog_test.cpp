// The search dialogs on the screen: each kind's options and columns, the
// count line and the not-found text, widening columns, the double click
// through the openers, the refusal of a long pattern, and the workers:
// a held-back search replaced and closed meanwhile, and a failing query.
#include "dbaccess.h"
#include "grid_text_fit.h"
#include "layout_check.h"
#include "openers.h"
#include "search.h"
#include "search_world.h"
#include "text_convert.h"
#include "user_setting.h"
#include "window_test.h"

#include <chrono>
#include <future>
#include <thread>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Converts through UTF-8 so that gtest can compare the dialog's wxString values with the narrow
// literals in these tests and print both sides on failure.
std::string s(const wxString& w) { return std::string(w.utf8_str()); }

// Every test starts from the search world's data, from FontOtherWindow set to 0 and from the main
// window shown at noon on 1 June 2024, so ages and counts do not depend on the real clock; parent
// comes from MainWindowTest.
class SearchDialogTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        searchworld::searchWorld();
        // Set before the main window is shown, so no setting left by an earlier test carries over.
        setUserSettingLong("FontOtherWindow", 0);
        ShowMainWindow(wxDateTime(1, wxDateTime::Jun, 2024, 12, 0, 0));
    }
    // Creates the dialog with the kind and initial text, shows it and waits for its first search
    // to end; EXPECT rather than ASSERT lets the dialog come back even after a timeout, so the
    // caller can still inspect it.
    std::unique_ptr<SearchDialog> Open(SearchKind kind, const char* text)
    {
        auto dialog = createSearchDialog(parent, kind, u8(text));
        dialog->Show();
        EXPECT_TRUE(waitFor([&] { return !dialog->IsSearching(); }));
        return dialog;
    }
    // Sends the 検索 button's command straight to the dialog's own handler, as a click would, and
    // returns without waiting for the search.
    static void Press(SearchDialog& dialog)
    {
        wxCommandEvent press(wxEVT_BUTTON, SearchDialog::kSearchButtonId);
        press.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(press);
    }
    // ChangeValue sets the box without sending a text-change event, so only the pressed button
    // starts the search; the call then waits for that search to end.
    static void Search(SearchDialog& dialog, const char* text)
    {
        dialog.GetTextBox()->ChangeValue(u8(text));
        Press(dialog);
        EXPECT_TRUE(waitFor([&] { return !dialog.IsSearching(); }));
    }
    // The event goes through the grid's own handler, so the dialog's grid bindings see it as a
    // user's click at that row and column; row -1 stands for the column header.
    static void GridEvent(SearchDialog& dialog, wxEventType type, int row, int col)
    {
        wxGrid* grid = dialog.GetGrid();
        wxGridEvent event(grid->GetId(), type, grid, row, col);
        grid->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(SearchDialogTest, EachKindIsBuiltWithItsOptionsAndColumns)
{
    // check says whether the 抹消を除く box exists and ticked gives its default; years says whether the
    // birth-year list exists.
    struct Case {
        SearchKind kind;
        const char* title;
        bool check, ticked, years;
        std::vector<const char*> headers;
    } const cases[] = {
        {SearchKind::Uma, "競走馬検索", true, false, true,
         {"馬名", "性齢", "抹消", "生年", "総賞金", "収得賞金", "調教師", "父", "母", "母父"}},
        {SearchKind::Jockey, "騎手検索", true, true, false,
         {"騎手名", "カタカナ", "アルファベット", "所属", "減量", "抹消", "生年月日", "所属厩舎", "性別"}},
        {SearchKind::Trainer, "調教師検索", true, true, false,
         {"調教師名", "カタカナ", "アルファベット", "所属", "抹消", "生年月日"}},
        {SearchKind::Race, "レース検索", false, false, false,
         {"開催日", "レース名", "競馬場", "距離", "条件", "副題", "補足"}},
    };
    // Each kind gets a fresh dialog with the same text, and the dialog is destroyed at the end of
    // its iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto dialog = Open(c.kind, "ケルサーチ");
        EXPECT_EQ(s(dialog->GetTitle()), c.title);
        EXPECT_EQ(dialog->GetMatch(), SearchMatch::Partial);
        EXPECT_EQ(s(dialog->GetTextBox()->GetValue()), "ケルサーチ");
        ASSERT_EQ(dialog->GetExcludeRetired() != nullptr, c.check);
        if (c.check) EXPECT_EQ(dialog->GetExcludeRetired()->GetValue(), c.ticked);
        ASSERT_EQ(dialog->GetBirthYearList() != nullptr, c.years);
        if (c.years) {
            // Judged by the indices used further down, index 45 is 指定なし and 24 - 3 = 21 is
            // 2003年以降, so the list steps down one year per entry ahead of the final 指定なし entry.
            EXPECT_EQ(dialog->GetBirthYearList()->GetCount(), 46u);
            EXPECT_EQ(s(dialog->GetBirthYearList()->GetStringSelection()), "2000年以降");
        }
        wxGrid* grid = dialog->GetGrid();
        ASSERT_EQ(grid->GetNumberCols(), static_cast<int>(c.headers.size()));
        for (size_t i = 0; i < c.headers.size(); ++i)
            EXPECT_EQ(s(grid->GetColLabelValue(static_cast<int>(i))), c.headers[i]);
        EXPECT_GT(grid->GetNumberRows(), 0);
        // Lets pending sizing events run, so the layout and the cell fit are measured on the
        // settled window.
        pumpEvents();
        // Each fault becomes a non-fatal failure, so one run reports all of them.
        for (const std::string& fault : layoutFaults(wxWindow::FindWindowByName("panel", dialog.get())))
            ADD_FAILURE() << fault;
        for (const GridTextFault& f : gridTextFaults(*grid))
            ADD_FAILURE() << f.row << "," << f.col << " " << s(f.text) << " lacks " << f.need;
    }
}

TEST_F(SearchDialogTest, CountLineNotFoundTextAndWideningColumns)
{
    auto dialog = Open(SearchKind::Race, "ケルサーチ");
    wxGrid* grid = dialog->GetGrid();
    EXPECT_EQ(s(dialog->GetStatusText()->GetLabel()), "4件のレースデータが見つかりました。(最大200件まで取得されます)");
    ASSERT_EQ(grid->GetNumberRows(), 4);
    // Newest first: the graded race is the day's first.
    EXPECT_EQ(s(grid->GetCellValue(3, 1)), "ケルサーチ記念(Ｇ１)");
    EXPECT_EQ(s(grid->GetCellValue(3, 3)), "芝2400m");
    // Measures the graded race's name in the grid's default cell font; column 1 must exceed that
    // width by at least 10 pixels, and the subtitle column must be at least as wide.
    int w = 0, h = 0;
    const wxFont font = grid->GetDefaultCellFont();
    grid->GetTextExtent(grid->GetCellValue(3, 1), &w, &h, nullptr, nullptr, &font);
    EXPECT_GE(grid->GetColSize(1), w + 10);
    EXPECT_GE(grid->GetColSize(5), w);  // "ケルサーチ副題カップ"
    // A search that finds nothing empties the grid.
    Search(*dialog, "ないないない");
    EXPECT_EQ(s(dialog->GetStatusText()->GetLabel()), "指定された条件に該当するデータは見つかりませんでした。");
    EXPECT_EQ(grid->GetNumberRows(), 0);
    // The dialog's own options: 抹消を除く and the birth year.
    auto horses = Open(SearchKind::Uma, "けるさーち");
    EXPECT_EQ(horses->GetGrid()->GetNumberRows(), 2);  // 2000年以降
    horses->GetBirthYearList()->SetSelection(45);      // 指定なし
    Search(*horses, "けるさーち");
    EXPECT_EQ(horses->GetGrid()->GetNumberRows(), 3);
    horses->GetExcludeRetired()->SetValue(true);
    Search(*horses, "けるさーち");
    EXPECT_EQ(horses->GetGrid()->GetNumberRows(), 2);
    EXPECT_EQ(s(horses->GetStatusText()->GetLabel()), "2件の競走馬データが見つかりました。(最大200件まで取得されます)");
    horses->GetExcludeRetired()->SetValue(false);
    horses->GetBirthYearList()->SetSelection(24 - 3);  // 2003年以降
    Search(*horses, "けるさーち");
    ASSERT_EQ(horses->GetGrid()->GetNumberRows(), 1);
    // Column 1 is 性齢; 21歳 is what a horse born in 2003 shows against the fixed 2024 clock, since
    // 2024 - 2003 = 21.
    EXPECT_EQ(s(horses->GetGrid()->GetCellValue(0, 1)), "ｾﾝ21歳");
}

// Opened without a text (from the main toolbar's overflow menu while the
// search field is out of sight and empty), a dialog searches for nothing
// until the user gives it a text in its own box.
TEST_F(SearchDialogTest, WithoutATextTheDialogWaitsForOne)
{
    // With an empty text, no kind fills its grid, its status line or its box.
    for (const SearchKind kind : {SearchKind::Uma, SearchKind::Jockey, SearchKind::Trainer, SearchKind::Race}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto dialog = Open(kind, "");
        EXPECT_EQ(dialog->GetGrid()->GetNumberRows(), 0);
        EXPECT_EQ(s(dialog->GetStatusText()->GetLabel()), "");
        EXPECT_EQ(s(dialog->GetTextBox()->GetValue()), "");
    }
    // Giving the dialog a text afterwards and pressing 検索 finds the four races.
    auto races = Open(SearchKind::Race, "");
    Search(*races, "ケルサーチ");
    EXPECT_EQ(races->GetGrid()->GetNumberRows(), 4);
}

TEST_F(SearchDialogTest, ADoubleClickOnAnyColumnOpensTheRowAndClosesTheDialog)
{
    // Each opener call adds a line of the form "kind code", so the test can check which opener ran
    // and how many times.
    std::vector<std::string> opened;
    opener::registerUmaProfile([&](MDIParentEx* p, const std::string& code) {
        EXPECT_EQ(p, parent);
        opened.push_back("uma " + code);
    });
    opener::registerJockeyProfile([&](MDIParentEx*, const std::string& code) { opened.push_back("jockey " + code); });
    opener::registerTrainerProfile([&](MDIParentEx*, const std::string& code) { opened.push_back("trainer " + code); });
    // The race case expects " 0" with no " t" at the end, which means page 0 and a tokubetsu flag
    // of false.
    opener::registerShutsubahyouFrame([&](MDIParentEx*, const std::string& code, int page, bool tokubetsu) {
        opened.push_back("race " + code + " " + std::to_string(page) + (tokubetsu ? " t" : ""));
    });
    struct Case {
        SearchKind kind;
        const char* text;
        int col;
        std::string expected;
    } const cases[] = {
        {SearchKind::Uma, "ケルサーチガ", 9, "uma " + searchworld::kHorse2000},
        {SearchKind::Jockey, "検索太", 0, "jockey " + searchworld::kJockey},
        {SearchKind::Trainer, "検索一", 5, "trainer " + searchworld::kTrainer},
        {SearchKind::Race, "ケルサーチ特別", 3, "race " + searchworld::kUngradedRace + " 0"},
    };
    // Each case finds exactly one row, and the column differs from case to case, to show that a
    // double click on any column opens the row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        opened.clear();
        auto dialog = Open(c.kind, c.text);
        ASSERT_EQ(dialog->GetGrid()->GetNumberRows(), 1);
        // A right click and a header click do nothing.
        GridEvent(*dialog, wxEVT_GRID_CELL_RIGHT_CLICK, 0, c.col);
        GridEvent(*dialog, wxEVT_GRID_LABEL_LEFT_CLICK, -1, c.col);
        pumpEvents();
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(dialog->IsShown());
        // A double click on a cell opens the row once and hides the dialog.
        GridEvent(*dialog, wxEVT_GRID_CELL_LEFT_DCLICK, 0, c.col);
        pumpEvents();
        EXPECT_EQ(opened, std::vector<std::string>{c.expected});
        EXPECT_FALSE(dialog->IsShown());
    }
    // Clears the registrations, because the lambdas capture opened by reference, and opened goes
    // out of scope when the test returns.
    opener::registerUmaProfile(nullptr);
    opener::registerJockeyProfile(nullptr);
    opener::registerTrainerProfile(nullptr);
    opener::registerShutsubahyouFrame(nullptr);
}

TEST_F(SearchDialogTest, ALongPatternIsRefusedWithTheKindsMessageAndEmptiesTheGrid)
{
    auto dialog = Open(SearchKind::Uma, "ケルサーチ");
    ASSERT_EQ(dialog->GetGrid()->GetNumberRows(), 2);
    // Clears earlier messages, so the counts below cover only this test.
    testMessages().clear();
    // Exactly 18 characters are accepted with no notice; one more character gives a single notice
    // with the horse kind's message and the caption Message.
    Search(*dialog, "けるさーちがーでんけるさーちがーでん");  // 18 characters pass
    EXPECT_TRUE(testMessages().notices.empty());
    Search(*dialog, "けるさーちがーでんけるさーちがーでんん");
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(s(testMessages().notices[0]), "馬名は18文字以内で指定してください。");
    EXPECT_EQ(s(testMessages().captions[0]), "Message");
    EXPECT_EQ(s(dialog->GetStatusText()->GetLabel()), "指定された条件に該当するデータは見つかりませんでした。");
    EXPECT_EQ(dialog->GetGrid()->GetNumberRows(), 0);
    // After the refusal, no busy cursor is left on the dialog.
    EXPECT_TRUE(dialog->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
}

// ------------------------------------------------------------------ workers

// A horse search whose query waits for the test's gate; a failing one runs
// a statement the engine refuses.
class HeldSearchDialog : public SearchDialog {
public:
    // Query blocks the worker thread on the test's gate; it then fills the thread's rows either
    // with the real horse query or with the result of a statement naming a missing column.
    class HeldThread : public SearchThread {
    public:
        HeldThread(SearchDialog* dialog, std::shared_future<void> gate, bool fail)
            : SearchThread(dialog), gate_(std::move(gate)), fail_(fail)
        {
        }
        std::vector<IBPP::Row>& Query(const wxString& pattern) override
        {
            gate_.wait();
            if (fail_) rows = sqlExecute<DbId::JV>("SELECT no_such_column FROM uma");
            else rows = runSearchQuery(*searchQuery(SearchKind::Uma, pattern, {}));
            return rows;
        }

    private:
        // A copy taken when the thread is created, so a later Hold that replaces the dialog's gate
        // does not release this worker.
        std::shared_future<void> gate_;
        bool fail_;
    };

    // The status format "%d件" makes the count line read, for example, "3件" for three rows.
    HeldSearchDialog(wxWindow* parent)
        : SearchDialog(parent, "held", new KindSearchHelper<SearchKind::Uma>(this), u8("%d件"),
                       wxSize(kSearchDialogWidth, kSearchDialogHeight), 0)
    {
        SelectMatch(SearchMatch::Partial);
    }
    // Counts the workers and hands each one the gate and the fail flag as they are right now, so
    // Hold and fail must be set before StartSearch.
    SearchThread* CreateSearchThread() override
    {
        ++created;
        return new HeldThread(this, gate, fail);
    }
    // Must come from Hold before each search, because a default shared_future has no shared state
    // to wait on.
    std::shared_future<void> gate;
    bool fail = false;
    int created = 0;
};

class SearchThreads : public SearchDialogTest {
protected:
    // Opens the gate of the running search.
    std::promise<void> Hold(HeldSearchDialog& dialog)
    {
        // Returns the promise to the caller, who releases the worker with Open; the dialog keeps
        // only the future.
        std::promise<void> release;
        dialog.gate = release.get_future().share();
        return release;
    }
    // A promise can be set only once, so each test takes a new one from Hold for every search.
    static void Open(std::promise<void>& gate) { gate.set_value(); }
};

TEST_F(SearchThreads, AHeldSearchIgnoresASecondSearchAndTheDialogsEndWaitsForIt)
{
    // Allocated with new because the test deletes it itself while a search is held.
    auto* dialog = new HeldSearchDialog(parent);
    dialog->Show();
    std::promise<void> first = Hold(*dialog);
    dialog->StartSearch(u8("ケルサーチ"));
    ASSERT_TRUE(dialog->IsSearching());
    EXPECT_TRUE(dialog->GetCursor().IsSameAs(*wxHOURGLASS_CURSOR));
    Open(first);
    ASSERT_TRUE(waitFor([&] { return !dialog->IsSearching(); }));
    // The first search, once released, shows 3 rows and the count line "3件".
    EXPECT_EQ(dialog->GetGrid()->GetNumberRows(), 3);
    EXPECT_EQ(s(dialog->GetStatusText()->GetLabel()), "3件");

    // While the next one is held: 検索 and Enter start nothing, the old rows stay.
    std::promise<void> second = Hold(*dialog);
    // With the second search held, the button and another StartSearch must create no further
    // worker (created stays 2), must leave the old rows in place, and must leave the box showing
    // the pattern that did start.
    dialog->StartSearch(u8("ケルサーチガ"));
    Press(*dialog);
    dialog->StartSearch(u8("ないない"));
    // Lets anything queued by the press run before the counts are checked.
    pumpEvents();
    EXPECT_EQ(dialog->created, 2);
    EXPECT_TRUE(dialog->IsSearching());
    EXPECT_TRUE(dialog->GetCursor().IsSameAs(*wxHOURGLASS_CURSOR));
    EXPECT_EQ(dialog->GetGrid()->GetNumberRows(), 3);
    EXPECT_EQ(s(dialog->GetTextBox()->GetValue()), "ケルサーチガ");
    Open(second);
    ASSERT_TRUE(waitFor([&] { return !dialog->IsSearching(); }));
    EXPECT_EQ(dialog->GetGrid()->GetNumberRows(), 1);

    // Closed while a search is held: the end waits for the worker.
    std::promise<void> third = Hold(*dialog);
    dialog->StartSearch(u8("ケルサーチ"));
    ASSERT_TRUE(dialog->IsSearching());
    // The gate opens only from this thread, 200 ms in, while the main thread sits inside delete;
    // delete can only return after the worker it waits for finishes.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Open(third);
    });
    delete dialog;
    // Joined before third goes out of scope, because the lambda holds it by reference.
    opener.join();
    pumpEvents();
}

TEST_F(SearchThreads, AFailedQueryShowsTheEnginesTextAndKeepsThePreviousRows)
{
    auto dialog = std::make_unique<HeldSearchDialog>(parent);
    dialog->Show();
    // The gate is opened before StartSearch, so this search runs at once.
    std::promise<void> first = Hold(*dialog);
    Open(first);
    dialog->StartSearch(u8("ケルサーチ"));
    ASSERT_TRUE(waitFor([&] { return !dialog->IsSearching(); }));
    ASSERT_EQ(dialog->GetGrid()->GetNumberRows(), 3);
    // Saved so the test can check that a failed query leaves the status line unchanged.
    const wxString status = dialog->GetStatusText()->GetLabel();

    testMessages().clear();
    // Read when the worker is created, so it has to be set before StartSearch.
    dialog->fail = true;
    std::promise<void> second = Hold(*dialog);
    Open(second);
    dialog->StartSearch(u8("ケルサーチガ"));
    ASSERT_TRUE(waitFor([&] { return !dialog->IsSearching(); }));
    ASSERT_EQ(testMessages().notices.size(), 1u);
    // The notice carries the database engine's error text, which names the missing column.
    EXPECT_NE(s(testMessages().notices[0]).find("NO_SUCH_COLUMN"), std::string::npos) << testMessages().notices[0];
    EXPECT_TRUE(dialog->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
    EXPECT_EQ(dialog->GetGrid()->GetNumberRows(), 3);
    EXPECT_EQ(dialog->GetStatusText()->GetLabel(), status);

    // The dialog searches again afterwards.
    dialog->fail = false;
    std::promise<void> third = Hold(*dialog);
    Open(third);
    dialog->StartSearch(u8("ケルサーチガ"));
    ASSERT_TRUE(waitFor([&] { return !dialog->IsSearching(); }));
    EXPECT_EQ(dialog->GetGrid()->GetNumberRows(), 1);
}

}  // namespace
