// What a user of a fresh machine sees of the toolkit's own dialogs once the
// program has chosen its Japanese texts: the memo box and the print preview,
// saved for a person to look at (one screenshot per test process).
#include "gui_test.h"
#include "screenshot.h"
#include "startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/print.h>
#include <wx/textdlg.h>

namespace {

// The program's Japanese texts for one test; the environment as it was after.
class JapaneseShots : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* before = std::getenv("LC_ALL");
        hadLcAll = before != nullptr;
        if (before) lcAll = before;
        chooseJapaneseLocale();
        loadJapaneseTexts();
    }
    void TearDown() override
    {
        if (hadLcAll) setenv("LC_ALL", lcAll.c_str(), 1);
        else unsetenv("LC_ALL");
        unsetenv("LANGUAGE");
    }
    bool hadLcAll = false;
    std::string lcAll;
};

void settle(wxWindow* window)
{
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        window->Update();
        wxMilliSleep(50);
    }
}

class OneLinePrintout : public wxPrintout {
public:
    OneLinePrintout() : wxPrintout(wxString::FromUTF8("出馬表")) {}
    bool OnPrintPage(int) override
    {
        GetDC()->DrawText(wxString::FromUTF8("ケルヴォ タリー"), 100, 100);
        return true;
    }
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override
    {
        *minPage = *maxPage = *from = *to = 1;
    }
};

}  // namespace

TEST_F(JapaneseShots, MemoBox)
{
    REQUIRE_GUI();
    // The memo box is the message service's text question.
    auto* box = new wxTextEntryDialog(nullptr, wxString::FromUTF8("メモを入力してください。"),
                                      wxString::FromUTF8("メモ"), wxString(), wxOK | wxCANCEL | wxCENTRE);
    box->Show();
    settle(box);
    EXPECT_TRUE(saveScreenshot(box, "memo_box.png"));
    box->Destroy();
    wxTheApp->Yield(true);
}

TEST_F(JapaneseShots, PrintPreview)
{
    REQUIRE_GUI();
    auto* preview = new wxPrintPreview(new OneLinePrintout, new OneLinePrintout);
    ASSERT_TRUE(preview->IsOk());
    auto* frame = new wxPreviewFrame(preview, nullptr, wxString::FromUTF8("印刷プレビュー"), wxDefaultPosition,
                                     wxSize(700, 600));
    frame->Initialize();
    frame->Show();
    settle(frame);
    EXPECT_TRUE(saveScreenshot(frame, "print_preview_ja.png"));
    frame->Destroy();
    wxTheApp->Yield(true);
}
