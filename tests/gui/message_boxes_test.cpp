// A stop signal ends the box that is open and keeps later ones from waiting;
// Escape never answers a question "Yes"; a long text is broken into lines
// that keep its box on the screen.
#include "dialog_layout.h"
#include "gui_test.h"
#include "layout_check.h"
#include "message_boxes.h"
#include "message_service.h"
#include "stop_signal.h"
#include "test_support.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>

#include <csignal>
#include <functional>

namespace {

TEST(MessageBoxesTest, StopSignalEndsTheOpenBoxAndTheLaterOnesDoNotWait)
{
    REQUIRE_GUI();
    stopsignal::install();
    stopsignal::watch();
    installMessageBoxes();
    setMessageService(nullptr);  // the boxes themselves
    // Once the question is on screen, the signal comes.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { std::raise(SIGTERM); });
    timer.StartOnce(100);  // ticks only inside the box's own loop
    const bool yes = askYesNo("Stop?");
    timer.Stop();
    EXPECT_FALSE(yes);
    EXPECT_TRUE(stopsignal::requested());
    showMessage("after the stop");  // goes to standard error, returns at once
    setMessageService(&testMessages());
    setDefaultMessageService(nullptr);
    stopsignal::forget();
}

// Escape pressed in the open box, as the keyboard sends it.
void pressEscapeInTheBox()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxDialog*>(w); box && box->IsModal()) pressKey(box, WXK_ESCAPE);
}

TEST(MessageBoxesTest, EscapeAnswersNoOrCancel)
{
    REQUIRE_GUI();
    installMessageBoxes();
    setMessageService(nullptr);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { pressEscapeInTheBox(); });
    timer.StartOnce(200);
    EXPECT_FALSE(askYesNo("Delete everything?"));
    timer.StartOnce(200);
    EXPECT_EQ(askYesNoCancel("Save first?"), Answer::Cancel);
    timer.Stop();
    setMessageService(&testMessages());
    setDefaultMessageService(nullptr);
}

// What the user saw of a box.
struct SeenBox {
    wxSize size;
    wxString message;  // of a message box: as the caller gave it
    wxString text;     // its lines, in one
    std::vector<std::string> faults;  // of its texts
};

// The box that `ask` shows through the program's boxes, as it was when
// shown, on a screen whose work area is `area` (the real one when empty).
SeenBox seeBox(const wxRect& area, const std::function<void()>& ask)
{
    pretendDisplayWorkArea(area);
    installMessageBoxes();
    setMessageService(nullptr);
    SeenBox seen;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* box = dynamic_cast<wxDialog*>(w); box && box->IsModal()) {
                seen.size = box->GetSize();
                if (auto* message = dynamic_cast<wxGenericMessageDialog*>(box)) seen.message = message->GetMessage();
                for (wxWindow* child : box->GetChildren())
                    if (auto* line = dynamic_cast<wxStaticText*>(child)) seen.text += line->GetLabel();
                // (A text entry's control is measured taller than it is drawn, and is whole.)
                for (const std::string& fault : layoutFaults(box))
                    if (fault.rfind("wxStaticText", 0) == 0) seen.faults.push_back(fault);
                box->EndModal(wxID_CANCEL);
            }
    });
    timer.StartOnce(200);
    ask();
    setMessageService(&testMessages());
    setDefaultMessageService(nullptr);
    pretendDisplayWorkArea(wxRect());
    return seen;
}

wxString withoutBreaksAndSpaces(wxString text)
{
    text.Replace("\n", "");
    text.Replace(" ", "");
    return text;
}

// The acquisition's end with a JV data folder of a long path.
const wxString kLongText = wxString::FromUTF8(
    "以下のエラーにより終了しました。\nJV-Linkエラー: JV-Linkエラーが発生しました。（-201）\n"
    "JVデータフォルダー「/tmp/tmp.XonwXa1jKd/共有フォルダー/競馬データ/JVデータの保存場所/二〇二六年十二月の取得分/"
    "まだ接続されていない共有フォルダーのJVデータ」がないか、フォルダーでないか、読み込めません。"
    "ツール > JV-Link設定 でJVデータフォルダーを選ぶか、環境変数 KVRO_TARLY_JVDATA で指定してください。");

// A long text is broken into lines: its box stays within three quarters of
// the screen's width, whole, every line shown whole, whichever way it asks.
TEST(MessageBoxesTest, ALongTextIsBrokenIntoLinesThatKeepItsBoxOnTheScreen)
{
    REQUIRE_GUI();
    struct Case {
        const char* what;
        std::function<void()> ask;
        bool messageBox;  // reads its text back
    };
    wxString value;
    const Case cases[] = {
        {"notice", [] { showMessage(kLongText); }, true},
        {"question", [] { askYesNoCancel(kLongText); }, true},
        {"text entry", [&value] { askText(kLongText, "Message", value); }, false},
    };
    for (const wxRect& screen : {wxRect(0, 0, 800, 600), wxRect(0, 0, 1280, 800)})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " on a screen " + std::to_string(screen.width) + " wide");
            const SeenBox box = seeBox(screen, c.ask);
            EXPECT_LE(box.size.x, screen.width * 3 / 4);
            EXPECT_LE(box.size.y, screen.height);
            EXPECT_EQ(box.faults, std::vector<std::string>{});
            EXPECT_EQ(withoutBreaksAndSpaces(box.text), withoutBreaksAndSpaces(kLongText));
            if (c.messageBox) {
                EXPECT_EQ(box.message, kLongText);
            }
        }
}

// Too many lines for the screen's height at three quarters of its width:
// the box takes the whole width rather than running off the screen.
TEST(MessageBoxesTest, ATallTextTakesTheScreensWidthToStayOnIt)
{
    REQUIRE_GUI();
    const wxRect screen(0, 0, 800, 600);
    wxDialog measure(nullptr, wxID_ANY, "measure");
    wxString line;
    while (measure.GetTextExtent(line).x < screen.width * 3 / 4) line += wxString::FromUTF8("競馬データ");
    wxString text;
    for (int i = 0; i < 24; ++i) text += (i ? "\n" : "") + line;
    const SeenBox box = seeBox(screen, [&] { showMessage(text); });
    EXPECT_LE(box.size.x, screen.width - 20);
    EXPECT_LE(box.size.y, screen.height);
    EXPECT_EQ(box.faults, std::vector<std::string>{});
    EXPECT_EQ(withoutBreaksAndSpaces(box.text), withoutBreaksAndSpaces(text));
}

// A text that fits gets the box it always had.
TEST(MessageBoxesTest, AShortTextKeepsItsBox)
{
    REQUIRE_GUI();
    struct Box : wxGenericMessageDialog {
        using wxGenericMessageDialog::wxGenericMessageDialog;
        using wxGenericMessageDialog::DoCreateMsgdialog;
    };
    for (const char* text : {"変更情報はありません", "この開催日のレースデータは登録されていません。",
                             "取得対象のレースがありませんでした。\n(全てのレースの馬番が取得されていない、"
                             "または、すべてのレースのオッズが取得済み)"}) {
        Box plain(nullptr, wxString::FromUTF8(text), "Message", wxOK | wxCENTRE);
        plain.DoCreateMsgdialog();
        const SeenBox box = seeBox(wxRect(0, 0, 800, 600), [text] { showMessage(wxString::FromUTF8(text)); });
        EXPECT_EQ(box.size, plain.GetSize()) << text;
        wxString lines = wxString::FromUTF8(text);
        lines.Replace("\n", "");
        EXPECT_EQ(box.text, lines) << text;
    }
}

}  // namespace
