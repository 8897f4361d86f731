// Lines broken as Japanese is set, measured in a fixed-pitch measure: a
// kana, kanji or full-width mark is two units wide, any other letter one,
// a mark drawn onto the letter before it one.
#include "dialog_layout.h"
#include "gui_test.h"
#include "text_wrap.h"
#include "ui_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

int units(const wxString& line)
{
    int width = 0;
    for (const wxUniChar c : line) width += c.GetValue() >= 0x2E80 && c.GetValue() != 0x3099 ? 2 : 1;
    return width;
}

std::vector<std::string> linesOf(const wxString& text)
{
    std::vector<std::string> lines;
    for (const wxString& line : wxSplit(text, '\n', '\0')) lines.push_back(line.utf8_string());
    return lines;
}

wxString withoutBreaksAndSpaces(wxString text)
{
    text.Replace("\n", "");
    text.Replace(" ", "");
    return text;
}

TEST(TextWrap, BreaksWhereJapaneseAllowsAndReadsWell)
{
    struct Case {
        const char* what;
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a line that fits stays", "以下のエラーにより終了しました。", 32, {"以下のエラーにより終了しました。"}},
        {"after a Japanese comma in the line's second half",
         "フォルダーがないか、フォルダーでないか、読み込めません。", 24,
         {"フォルダーがないか、", "フォルダーでないか、", "読み込めません。"}},
        {"a stop does not begin a line: its character goes with it", "あいうえおかきくけこ。さしすせそ", 20,
         {"あいうえおかきくけ", "こ。さしすせそ"}},
        {"small kana do not begin a line", "データをチェック", 12, {"データを", "チェック"}},
        {"an opening mark does not end a line", "あいうえおかきく「けこ」さしすせそ", 18,
         {"あいうえおかきく", "「けこ」さしすせそ"}},
        {"a path breaks after its slashes",
         "フォルダー「/srv/share/共有フォルダー/競馬データ/JVデータの保存場所」がありません。", 40,
         {"フォルダー「/srv/share/共有フォルダー/", "競馬データ/JVデータの保存場所」", "がありません。"}},
        {"a Latin word stays whole; the break takes the space's place",
         "JV-Linkエラー: JV-Linkエラーが発生しました。", 20, {"JV-Linkエラー:", "JV-Linkエラーが発生", "しました。"}},
        {"a space just past the width ends the line", "あいうえお かきくけこ", 10, {"あいうえお", "かきくけこ"}},
        {"a word wider than the line breaks where the width ends", "abcdefghijklmnopqrstuvwxyz", 10,
         {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        {"own breaks and empty lines stay", "あいうえおかきくけこ\n\nさし\n", 10,
         {"あいうえお", "かきくけこ", "", "さし", ""}},
        {"a kana and its voicing mark stay one character", "か\u3099か\u3099か\u3099", 2,
         {"か\u3099", "か\u3099", "か\u3099"}},
    };
    for (const Case& c : cases) {
        const wxString text = wxString::FromUTF8(c.text);
        const wxString wrapped = wrapText(text, c.width, units);
        EXPECT_EQ(linesOf(wrapped), c.lines) << c.what;
        EXPECT_EQ(withoutBreaksAndSpaces(wrapped), withoutBreaksAndSpaces(text)) << c.what;
    }
}

// However narrow or wide, no line is wider than the width unless it holds a
// single character, and no line is lost or changed.
TEST(TextWrap, EveryWidthKeepsTheTextAndItsWidth)
{
    const wxString text = wxString::FromUTF8(
        "以下のエラーにより終了しました。\nJVデータフォルダー「/tmp/共有フォルダー/競馬データ/JVデータの保存場所/"
        "まだ接続されていない共有フォルダーのJVデータ」がないか、フォルダーでないか、読み込めません。"
        "ツール > JV-Link設定 でJVデータフォルダーを選ぶか、環境変数 KVRO_TARLY_JVDATA で指定してください。");
    for (int width = 1; width <= 200; ++width) {
        const wxString wrapped = wrapText(text, width, units);
        EXPECT_EQ(withoutBreaksAndSpaces(wrapped), withoutBreaksAndSpaces(text)) << width;
        for (const wxString& line : wxSplit(wrapped, '\n', '\0'))
            EXPECT_TRUE(units(line) <= width || line.length() == 1) << width << ": " << line;
    }
}

// A long paragraph is measured a line at a time: each line costs a few
// times its own length, never the rest of the paragraph (160,000 characters
// once cost 86.7 million measured). Its lines are those a short paragraph
// of the same kind gets.
TEST(TextWrap, ALongParagraphIsMeasuredALineAtATime)
{
    const wxString line = wxString::FromUTF8("あいうえお、かきくけこ。");
    wxString text;
    for (int i = 0; i < 13334; ++i) text += line;
    ASSERT_GE(text.length(), 160000u);
    size_t measured = 0;
    const TextMeasure counting = [&](const wxString& part) {
        measured += part.length();
        return units(part);
    };
    const wxString wrapped = wrapText(text, 24, counting);
    const wxArrayString lines = wxSplit(wrapped, '\n', '\0');
    ASSERT_EQ(lines.size(), 13334u);
    for (const wxString& l : lines) ASSERT_EQ(l, line);
    EXPECT_LT(measured, 10 * text.length());
    EXPECT_EQ(wrapText(line + line + line, 24, units), line + "\n" + line + "\n" + line);
}

// A label broken into lines of its width keeps that width, as the toolkit
// measures it, and its window does not widen: a line of letters the label
// draws a pixel wider than their extents' sum is broken before it. In either
// font, over every width of a range, for file places of folders named at
// random (those below once widened the version-up dialog by a pixel).
TEST(TextWrap, AWrappedLabelKeepsItsWidthAndItsWindowsWidth)
{
    REQUIRE_GUI();
    std::vector<wxString> texts;
    for (const char* folders : {"kt_home_9oUXL6/tmp/kt_downloads_NiELJj", "kt_home_9oUXL6/tmp/kt_downloads_qIf6i0",
                                "kt_home_O8d3qa/tmp/kt_downloads_FhJjr0", "kt_home_O8d3qa/tmp/kt_downloads_FjyhfI",
                                "kt_home_wWmMiI/tmp/kt_downloads_1lIfjJ", "ケルヴォ_タリー/ダウンロード/kt_rrtfij"})
        texts.push_back(wxString::FromUTF8("/tmp/") + wxString::FromUTF8(folders)
                        + wxString::FromUTF8("/kvro_tarly-1.4.0.deb\nダウンロードしたファイルをインストールしてから、"
                                             "プログラムを起動し直してください。"));
    for (const bool large : {false, true}) {
        wxDialog dialog(nullptr, wxID_ANY, "wrapped");
        dialog.SetFont(createDefaultFont(large));
        auto* label = new wxStaticText(&dialog, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                       wxST_NO_AUTORESIZE);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(label, wxSizerFlags().Expand().Border());
        dialog.SetSizer(sizer);
        const int from = dialog.GetTextExtent("/tmp/kt_home_9oUXL6/").x;
        for (int width = from; width < from + dialog.GetTextExtent("kt_downloads_").x; ++width)
            for (const wxString& text : texts) {
                label->SetMinSize(wxSize(width, -1));
                dialog.Fit();
                const int windowWidth = dialog.GetSize().x;
                setWrappedLabel(label, text);
                label->InvalidateBestSize();
                ASSERT_LE(label->GetBestSize().x, width) << (large ? "large " : "") << label->GetLabel();
                ASSERT_EQ(dialog.GetSize().x, windowWidth) << (large ? "large " : "") << label->GetLabel();
            }
    }
}

}  // namespace
