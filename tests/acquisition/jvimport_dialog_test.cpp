// The acquisition window over real runs of the set-up and update machines
// through the file-based JV-Link: its rows, boxes and end codes.
#include "dialog_test_support.h"
#include "gui_test.h"
#include "jvimport_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>

namespace {

const char* const kQuestion = "データ登録を停止してもよろしいですか？";

// A row as "text|start|end|size", a time written as T.
std::vector<std::string> shape(const Rows& rows)
{
    static const std::regex time("^\\d\\d:\\d\\d:\\d\\d$");
    std::vector<std::string> out;
    for (const auto& r : rows) {
        std::string line = r.at(0);
        for (size_t c = 1; c < r.size(); ++c) line += "|" + (std::regex_match(r[c], time) ? std::string("T") : r[c]);
        out.push_back(line);
    }
    return out;
}

// Expected lines; one starting with "~" only has to be contained.
void expectLines(const std::vector<std::string>& got, const std::vector<std::string>& expected)
{
    ASSERT_EQ(got.size(), expected.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i) {
        if (!expected[i].empty() && expected[i][0] == '~') {
            EXPECT_NE(got[i].find(expected[i].substr(1)), std::string::npos) << got[i];
        } else {
            EXPECT_EQ(got[i], expected[i]);
        }
    }
}

std::vector<std::string> races(int year, int monthDay, int count)
{
    std::vector<std::string> out;
    for (int r = 1; r <= count; ++r) {
        RaceKey k;
        k.year = year;
        k.monthDay = monthDay;
        k.raceNum = r;
        out.push_back(raRecord(k));
    }
    return out;
}

std::vector<std::string> runners(int year, int monthDay, int count)
{
    std::vector<std::string> out;
    RaceKey k;
    k.year = year;
    k.monthDay = monthDay;
    k.raceNum = 1;
    for (int h = 1; h <= count; ++h) out.push_back(seRecord(k, h));
    return out;
}

class ImportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshJVDatabase();
        testMessages().clear();
        plan.clear();
        for (const auto& row : jvQuery("SELECT id FROM jvspec ORDER BY sortkey")) specs.push_back(row[0]);
        ASSERT_GE(specs.size(), 2u);
    }
    // Every spec set up, the update reading from `fromTime`.
    // Every spec set up to `fromTime`, its files read before the record was
    // kept (unless `recorded` is false: then the record holds none of them).
    void allSetUp(const std::string& fromTime, bool recorded = true)
    {
        jvExecute("UPDATE jvsetup SET state=2", {});
        jvExecute("UPDATE jvupdate SET fromtime=?", {fromTime});
        if (recorded) jvExecute("INSERT INTO jvfileseed(spec) SELECT spec FROM jvsetup", {});
    }
    // Runs the dialog; when it is finished, `atFinish` looks at it, then the
    // button is pressed. Returns the end code.
    int runDialog(JVImportDialog& dlg, const std::function<void()>& atFinish = {})
    {
        dlg.setFinishedHandler([&] {
            if (atFinish) atFinish();
            dlg.CallAfter([&] { pressButton(dlg.button()); });
        });
        return dlg.ShowModal();
    }

    JVDataFolder folder;
    JVFaultPlan plan;
    std::vector<std::string> specs;
};

TEST_F(ImportDialogTest, TitleControlsAndTheFirstState)
{
    REQUIRE_GUI();
    allSetUp("20300101000000");
    JVImportDialog dlg(true, 1986);
    EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("ケルヴォタリー JVデータ取得"));
    EXPECT_EQ(statusText(dlg.statusLabel()), "JRA-VANデータの取得中です。");
    EXPECT_EQ(utf8(dlg.button()->GetLabel()), "閉じる");
    EXPECT_EQ(dlg.button()->GetId(), 5100);
    EXPECT_EQ(utf8(dlg.totalPercentLabel()->GetLabel()), "0%");
    ASSERT_EQ(dlg.fileList()->GetColumnCount(), 4);
    const char* columns[] = {"処理内容(ファイル名)", "開始", "終了", "サイズ"};
    for (int c = 0; c < 4; ++c) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        dlg.fileList()->GetColumn(c, item);
        EXPECT_EQ(utf8(item.GetText()), columns[c]);
    }
    EXPECT_FALSE(dlg.finished());
}

// The component of the next test: notes whether the window had drawn itself
// when the first step created it.
const JVImportDialog* drawingDialog = nullptr;
std::string drawingFolder;
std::vector<bool> drawnAtInit;
class DrawCheckingLink : public FileJVLink {
public:
    DrawCheckingLink() : FileJVLink(drawingFolder) {}
    int Init(const std::string& id) override
    {
        drawnAtInit.push_back(drawingDialog && drawingDialog->drawn());
        return FileJVLink::Init(id);
    }
};

TEST_F(ImportDialogTest, TheWindowDrawsItsControlsBeforeTheFirstStep)
{
    REQUIRE_GUI();
    allSetUp("20300101000000");
    drawingFolder = folder.path();
    drawnAtInit.clear();
    setJVLinkFactory([]() -> std::unique_ptr<JVLink> { return std::make_unique<DrawCheckingLink>(); });
    {
        JVImportDialog dlg(true, 1986);
        drawingDialog = &dlg;
        EXPECT_EQ(runDialog(dlg), 16);  // nothing new
        drawingDialog = nullptr;
    }
    setJVLinkFactory(nullptr);
    EXPECT_EQ(drawnAtInit, std::vector<bool>{true});
}

// Each outcome of an update: the rows, the status, the one box and the end code.
TEST_F(ImportDialogTest, UpdateOutcomesShowTheirRowsBoxesAndEndCodes)
{
    REQUIRE_GUI();
    folder.addFile("RACE", "20210301120000", "RA1.jvd", races(2021, 301, 2));
    folder.addFile("RACE", "20210301120001", "SE1.jvd", runners(2021, 301, 4));
    const std::string started = "データ取得を開始しました|T||";
    const std::string ra = "RA1.jvd|T|T|2544B", se = "SE1.jvd|T|T|2220B";
    const std::string jvError = "JV-Linkエラーが発生しました。 (-502)";

    struct Case {
        const char* name;
        std::string fromTime;
        std::string faults;
        bool refuseCommit;
        std::vector<std::string> rows;
        std::string status;
        std::string box;  // "~": contained
        int end;
        int raceRows;
        bool recorded = true;  // the files behind the position were read
    } cases[] = {
        {"completed", "20210101000000", "", false,
         {started, ra, se, "データ取得が完了しました||T|"}, "データの取得が完了しました。",
         "データベース取得が完了しました。\n閉じるボタンを押して画面を閉じてください。", AcquisitionEnd::Completed, 2},
        // Said at the start, before the files are read.
        {"files behind the position never read", "20210301120001", "", false,
         {started, "RA1.jvd(読み直し)|||", ra, se, "データ取得が完了しました||T|"},
         "データの取得が完了しました。",
         "~データベース取得が完了しました。\n取得済みの位置より前の時刻のファイルが後から置かれていたため、", AcquisitionEnd::Completed, 2,
         false},
        {"nothing new", "20220101000000", "", false, {"データベースは最新です||T|"},
         "データベースは最新です。データ取得をキャンセルしました。",
         "データベースは最新です。\n閉じるボタンを押して画面を閉じてください。", AcquisitionEnd::NotCompleted, 0},
        {"open error", "20210101000000", "open=-502", false,
         {"JV-Linkエラー: " + jvError + "||T|", "エラー終了しました|||"}, "JRA-VANデータの取得中です。",
         "以下のエラーにより終了しました。\nJV-Linkエラー: " + jvError + "\n", AcquisitionEnd::NotCompleted, 0},
        {"cancelled open", "20210101000000", "open=-2", false, {"データ取得をキャンセルしました||T|"},
         "データ取得をキャンセルしました", "データ取得をキャンセルしました。", AcquisitionEnd::NotCompleted, 0},
        {"read error", "20210101000000", "gets:2:2=-502", false,
         {started, ra, jvError + "||T|", "エラー終了しました|||"}, "~(-502)",
         "以下のエラーにより終了しました。\n" + jvError + "\n", AcquisitionEnd::NotCompleted, 0},
        {"database error at the end", "20210101000000", "", true,
         {started, ra, se, "~commit refused for the test", "エラー終了しました|||"}, "~commit refused for the test",
         "~以下のエラーにより終了しました。\n", AcquisitionEnd::NotCompleted, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        testMessages().clear();
        allSetUp(c.fromTime, c.recorded);
        if (c.refuseCommit) refuseCommitsThatWrite("race");
        plan.clear();
        ASSERT_TRUE(plan.parse(c.faults));
        UseFileJVLink use(folder.path(), plan);

        JVImportDialog dlg(true, 1986);
        std::vector<std::string> rows;
        std::string status, button;
        std::vector<std::string> notices;
        const int end = runDialog(dlg, [&] {
            rows = shape(listRows(dlg.fileList()));
            status = statusText(dlg.statusLabel());
            button = utf8(dlg.button()->GetLabel());
            notices = noticesSeen();
        });
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(dlg.endCode(), c.end);
        expectLines(rows, c.rows);
        expectLines({status}, {c.status});
        EXPECT_EQ(button, "閉じる");
        ASSERT_EQ(notices.size(), 1u);
        expectLines(notices, {c.box});
        EXPECT_EQ(jvCount("race"), c.raceRows);
    }
    // The database text reaches the box of a failed commit.
    freshJVDatabase();
    testMessages().clear();
    allSetUp("20210101000000");
    refuseCommitsThatWrite("race");
    plan.clear();
    UseFileJVLink use(folder.path(), plan);
    JVImportDialog dlg(true, 1986);
    runDialog(dlg);
    ASSERT_FALSE(testMessages().notices.empty());
    EXPECT_NE(testMessages().notices.back().Find(wxS("commit refused for the test")), wxNOT_FOUND);
}

// Without a person (the window closes itself when done) the end's box asks
// nobody to press a close button; what it says besides stays.
TEST_F(ImportDialogTest, AWindowThatClosesItselfAsksNobodyToCloseIt)
{
    REQUIRE_GUI();
    std::vector<std::string> day = races(2021, 301, 2);
    day[1].replace(25, 2, "00");  // race number 0: no key
    struct Case {
        const char* name;
        std::vector<std::string> records;
        std::string fromTime;
        std::string box;  // "~": begins with
        int end;
    } cases[] = {
        {"completed", races(2021, 301, 2), "20210101000000", "データベース取得が完了しました。", AcquisitionEnd::Completed},
        {"nothing new", races(2021, 301, 2), "20220101000000", "データベースは最新です。", AcquisitionEnd::NotCompleted},
        {"a record left out", day, "20210101000000", "~データベース取得が完了しました。\n不正なため取り込まなかったレコード: 1件\n",
         AcquisitionEnd::CompletedWithRecordsLeftOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        testMessages().clear();
        allSetUp(c.fromTime);
        JVDataFolder files;
        files.addFile("RACE", "20210301120000", "RA1.jvd", c.records);
        UseFileJVLink use(files.path(), plan);
        JVImportDialog dlg(true, 1986);
        dlg.setCloseWhenFinished(true);
        EXPECT_EQ(dlg.ShowModal(), c.end);  // no button pressed
        const std::vector<std::string> notices = noticesSeen();
        ASSERT_EQ(notices.size(), 1u);
        expectLines(notices, {c.box});
        EXPECT_EQ(notices[0].find("閉じるボタン"), std::string::npos) << notices[0];
    }
}

// A stored file that an earlier run stopped on and that is gone: the window
// asks whether to go on without it, naming where the program looks for it
// now (the run that stopped on it served another JV data folder). Yes reads
// on, and the end names the file passed over; No ends the run saying how to
// go on; a window without a person asks nobody and says how.
TEST_F(ImportDialogTest, AGoneFileThatAnEarlierRunOwesIsAskedAbout)
{
    REQUIRE_GUI();
    const JVFileEntry owed{"RACE", "20210201120000", "RA0.jvd", "/mnt/jv/store/RACE/20210201120000_RA0.jvd", -1, {}};
    JVDataFolder files;
    files.addFile("RACE", "20210301120000", "RA1.jvd", races(2021, 301, 2));
    JVFileEntry sought = owed;
    sought.path = files.path() + "/store/RACE/20210201120000_RA0.jvd";
    sought.formerPath = owed.path;
    const std::string question = utf8(jvGoOnWithoutQuestion({sought}));
    EXPECT_NE(question.find("元の場所: " + sought.path + "\n　　読み込めなかったときの場所: " + owed.path),
              std::string::npos)
        << question;
    struct Case {
        const char* name;
        std::optional<bool> answer;  // none: nobody there
        int end;
        std::vector<std::string> boxes;
        int races;
    } cases[] = {
        {"go on", true, AcquisitionEnd::Completed,
         {question, "~データベース取得が完了しました。\n読み込まずに進めたファイル（このファイルのデータは取り込んでいません）:\n"
                    "　RA0.jvd（データ「RACE」、2021/02/01 12:00:00のファイル）"},
         2},
        {"stop", false, AcquisitionEnd::NotCompleted,
         {question, "以下のエラーにより終了しました。\n" + utf8(jvMissingFilesStopText({sought}, false))}, 0},
        {"nobody there", std::nullopt, AcquisitionEnd::NotCompleted,
         {"以下のエラーにより終了しました。\n" + utf8(jvMissingFilesStopText({sought}, true))}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        testMessages().clear();
        allSetUp("20210101000000");
        jvExecute("INSERT INTO jvfile(spec,stamp,name,state,path) VALUES(?,?,?,0,?)",
                  {owed.spec, owed.stamp, owed.name, owed.path});
        UseFileJVLink use(files.path(), plan);
        JVImportDialog dlg(true, 1986);
        int end;
        if (c.answer) {
            testMessages().answers.push_back(*c.answer);
            end = runDialog(dlg);
        } else {
            dlg.setCloseWhenFinished(true);
            end = dlg.ShowModal();
        }
        EXPECT_EQ(end, c.end);
        expectLines(noticesSeen(), c.boxes);
        EXPECT_EQ(jvCount("race"), c.races);
        EXPECT_EQ(jvCount("jvfile", "state=0"), c.answer.value_or(false) ? 0 : 1);
    }
}

// Records the record check refused, and fields it stored empty or with
// U+FFFD, get a row each; the run completes, says how many and where in its
// status and its box (a set-up from a start year too), and ends with its own
// code when records were left out.
TEST_F(ImportDialogTest, RecordsLeftOutOrAlteredAreListedAndSaidAtTheEnd)
{
    REQUIRE_GUI();
    std::vector<std::string> day = races(2021, 301, 3);
    day[1].replace(25, 2, "00");  // race number 0: no key
    day[2].replace(1071, 1, "\xFE");  // not code page 932, in the passing order at the second corner
    const std::string whyLeftOut =
        "ファイル「RA1.jvd」の2件目:\n　レコードのキーが不正です(RA 11バイト目 \"2021030105040900\": レース番号)";
    const std::string whatAltered = "の3件目:\n　RA 1055バイト目(70バイト): 1071バイト目の \\xFE "
                                    "はコードページ932の文字でないため置換文字にしました";
    struct Case {
        const char* name;
        std::vector<std::string> records;
        std::vector<std::string> rows;
        std::string status;
        std::string box;
        int end;
        int raceRows;
    } cases[] = {
        {"a record left out",
         day,
         {"データ取得を開始しました|T||", "RA1.jvd|T|T|3816B", "　2件目を取り込みませんでした|||",
          "　3件目の値を置き換えました|||", "データ取得が完了しました||T|"},
         "データの取得が完了しました。取り込まなかったレコードが1件あります。置換文字または空にしたフィールドが1件あります。",
         "データベース取得が完了しました。\n不正なため取り込まなかったレコード: 1件\n" + whyLeftOut
             + "\n不正な値を置換文字または空にして取り込んだフィールド: 1件\nファイル「RA1.jvd」" + whatAltered
             + "\n閉じるボタンを押して画面を閉じてください。",
         AcquisitionEnd::CompletedWithRecordsLeftOut, 2},
        {"a field altered",
         {day[0], day[2]},
         {"データ取得を開始しました|T||", "RA1.jvd|T|T|2544B", "　2件目の値を置き換えました|||",
          "データ取得が完了しました||T|"},
         "データの取得が完了しました。置換文字または空にしたフィールドが1件あります。",
         "データベース取得が完了しました。\n不正な値を置換文字または空にして取り込んだフィールド: 1件\nファイル「RA1.jvd」"
             + std::string(whatAltered).replace(3, 1, "2") + "\n閉じるボタンを押して画面を閉じてください。",
         AcquisitionEnd::Completed, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        testMessages().clear();
        jvExecute("UPDATE jvsetup SET state=2 WHERE spec<>'RACE'", {});
        JVDataFolder files;
        files.addFile("RACE", "20210301120000", "RA1.jvd", c.records);
        UseFileJVLink use(files.path(), plan);
        JVImportDialog dlg(false, 2021);
        std::vector<std::string> rows;
        std::string status;
        const int end = runDialog(dlg, [&] {
            rows = shape(listRows(dlg.fileList()));
            status = statusText(dlg.statusLabel());
        });
        EXPECT_EQ(end, c.end);
        expectLines(rows, c.rows);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(noticesSeen(), std::vector<std::string>{c.box});
        EXPECT_EQ(jvCount("race"), c.raceRows);
        EXPECT_EQ(jvQuery("SELECT state FROM jvsetup WHERE spec='RACE'"), (Rows{{"2"}}));
    }
}

// A stop in the second spec of a set-up asks, lets the file finish and ends as
// stopped; answered No, the set-up goes on to its end.
TEST_F(ImportDialogTest, AStopInALaterSpecOfASetUpAsksAndEndsAsStopped)
{
    REQUIRE_GUI();
    folder.addFile(specs[0], "20210301120000", "A1.jvd", races(2021, 301, 2));
    folder.addFile(specs[0], "20210301120001", "A2.jvd", runners(2021, 301, 3));
    folder.addFile(specs[1], "20210401120000", "B1.jvd", races(2021, 401, 3));
    folder.addFile(specs[1], "20210401120001", "B2.jvd", runners(2021, 401, 2));

    struct Case {
        const char* name;
        bool answer;
        std::vector<std::string> rows;
        std::vector<std::string> notices;
        int end;
        Rows positions;  // spec, state, resume file
    } cases[] = {
        {"stopped",
         true,
         {"データ取得を開始しました|T||", "A1.jvd|T|T|2544B", "A2.jvd|T|T|1665B", "データ取得が完了しました||T|",
          "データ取得を開始しました|T||", "B1.jvd|T|T|3816B", "データ取得をキャンセルしました||T|"},
         {kQuestion, "データ取得をキャンセルしました。"},
         AcquisitionEnd::NotCompleted,
         {{specs[0], "2", "<null>"}, {specs[1], "1", "B1.jvd"}}},
        {"not stopped",
         false,
         {"データ取得を開始しました|T||", "A1.jvd|T|T|2544B", "A2.jvd|T|T|1665B", "データ取得が完了しました||T|",
          "データ取得を開始しました|T||", "B1.jvd|T|T|3816B", "B2.jvd|T|T|1110B", "データ取得が完了しました||T|"},
         {kQuestion},  // a set-up from a start year shows no completion box
         AcquisitionEnd::Completed,
         {{specs[0], "2", "<null>"}, {specs[1], "2", "<null>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJVDatabase();
        testMessages().clear();
        testMessages().answers = {c.answer};
        jvExecute("UPDATE jvsetup SET state=2 WHERE spec<>? AND spec<>?", {specs[0], specs[1]});

        JVImportDialog* dialog = nullptr;
        int records = 0;
        bool pressed = false;
        std::string buttonBefore;
        size_t rowsBefore = 0;
        UseHookedJVLink use(folder.path(), plan, [&](int opens, const std::string& file, int code) {
            // the second record of the second spec's first file, once the
            // window shows the first spec's completion
            if (opens == 2 && file == "B1.jvd" && code > 0 && ++records == 2) {
                wxTheApp->ProcessPendingEvents();
                buttonBefore = utf8(dialog->button()->GetLabel());
                rowsBefore = listRows(dialog->fileList()).size();
                pressed = true;
                pressButton(dialog->button());
            }
        });
        JVImportDialog dlg(false, 2021);
        dialog = &dlg;
        std::vector<std::string> rows;
        const int end = runDialog(dlg, [&] { rows = shape(listRows(dlg.fileList())); });
        EXPECT_TRUE(pressed);
        EXPECT_EQ(buttonBefore, "停止");
        EXPECT_EQ(rowsBefore, 5u);  // up to the second spec's start
        EXPECT_EQ(end, c.end);
        expectLines(rows, c.rows);
        EXPECT_EQ(noticesSeen(), c.notices);
        Rows positions = c.positions;
        std::sort(positions.begin(), positions.end());
        EXPECT_EQ(jvQuery("SELECT spec,state,resumefile FROM jvsetup WHERE spec=? OR spec=? ORDER BY spec",
                          {specs[0], specs[1]}),
                  positions);
    }
}

// While a set-up of some seconds runs, the window takes its reports and
// clicks: the list and the gauge move and the stop question comes before
// the run's end.
TEST_F(ImportDialogTest, TheWindowFollowsARunningSetUpAndAsksAtOnce)
{
    REQUIRE_GUI();
    for (int day = 1; day <= 12; ++day) {
        const std::string stamp = wxString::Format("202103%02d120000", day).ToStdString();
        folder.addFile("RACE", stamp, wxString::Format("RA%02d.jvd", day).ToStdString(), races(2021, 300 + day, 12));
        folder.addFile("RACE", stamp.substr(0, 13) + "1", wxString::Format("SE%02d.jvd", day).ToStdString(),
                       runners(2021, 300 + day, 16));
    }
    jvExecute("UPDATE jvsetup SET state=2 WHERE spec<>'RACE'", {});
    testMessages().answers = {false};
    // Each read takes a while, as on a real set-up: the run lasts seconds.
    UseHookedJVLink use(folder.path(), plan,
                        [](int, const std::string&, int) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });

    JVImportDialog dlg(false, 2021);
    std::set<std::pair<int, int>> seenWhileRunning;  // list rows, total gauge
    bool asked = false;
    size_t rowsWhenAsked = 0;
    wxTimer sampler;
    sampler.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (dlg.finished()) return;
        const int rows = dlg.fileList()->GetItemCount();
        seenWhileRunning.insert({rows, dlg.totalGauge()->GetValue()});
        if (!asked && rows >= 4) {
            asked = true;
            rowsWhenAsked = static_cast<size_t>(rows);
            pressButton(dlg.button());
        }
    });
    sampler.Start(20);
    std::vector<std::string> rows;
    EXPECT_EQ(runDialog(dlg, [&] { rows = shape(listRows(dlg.fileList())); }), AcquisitionEnd::Completed);
    sampler.Stop();
    EXPECT_GE(seenWhileRunning.size(), 3u);
    EXPECT_TRUE(asked);
    EXPECT_EQ(noticesSeen(), std::vector<std::string>{kQuestion});
    EXPECT_LT(rowsWhenAsked + 5, rows.size());  // asked while most files were still to come
    EXPECT_EQ(rows.size(), 24u + 2);  // the start, the files and the completion
}

// A second press while a stop is pending asks nothing.
TEST_F(ImportDialogTest, APendingStopIsNotAskedAgain)
{
    REQUIRE_GUI();
    folder.addFile("RACE", "20210301120000", "RA1.jvd", races(2021, 301, 3));
    folder.addFile("RACE", "20210301120001", "SE1.jvd", runners(2021, 301, 4));
    allSetUp("20210101000000");
    testMessages().answers = {true};
    JVImportDialog* dialog = nullptr;
    int records = 0;
    UseHookedJVLink use(folder.path(), plan, [&](int, const std::string& file, int code) {
        if (file == "RA1.jvd" && code > 0 && ++records >= 2) pressButton(dialog->button());
    });
    JVImportDialog dlg(true, 1986);
    dialog = &dlg;
    std::vector<std::string> rows;
    EXPECT_EQ(runDialog(dlg, [&] { rows = shape(listRows(dlg.fileList())); }), AcquisitionEnd::NotCompleted);
    EXPECT_EQ(records, 3);
    EXPECT_EQ(noticesSeen(), (std::vector<std::string>{kQuestion, "データ取得をキャンセルしました。"}));
    expectLines(rows, {"データ取得を開始しました|T||", "RA1.jvd|T|T|3816B", "データ取得をキャンセルしました||T|"});
    EXPECT_EQ(jvCount("race"), 0);  // the update's one transaction is gone
}

// The close box ends at once without asking, also in the middle of a step;
// what the run had not committed is gone.
TEST_F(ImportDialogTest, TheCloseBoxEndsAtOnceWithoutAsking)
{
    REQUIRE_GUI();
    folder.addFile("RACE", "20210301120000", "RA1.jvd", races(2021, 301, 3));
    allSetUp("20210101000000");
    JVImportDialog* dialog = nullptr;
    UseHookedJVLink use(folder.path(), plan, [&](int, const std::string&, int code) {
        if (code > 0 && dialog->IsModal()) dialog->Close();
    });
    JVImportDialog dlg(true, 1986);
    dialog = &dlg;
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(dlg.importThread);  // the run ended with the dialog
    EXPECT_FALSE(dlg.finished());
    EXPECT_TRUE(testMessages().notices.empty());
    EXPECT_EQ(jvCount("race"), 0);
}

// The gauges and their labels follow the reports; a size of 0 shows 100.
class GaugeDialog : public JVImportDialog {
public:
    using JVImportDialog::JVImportDialog;
    using JVImportDialog::showProgress;
};

TEST_F(ImportDialogTest, GaugesFollowTheReports)
{
    REQUIRE_GUI();
    allSetUp("20300101000000");
    GaugeDialog dlg(true, 1986);
    struct Case {
        long long totalSize, totalReadKB;
        long long fileSize, fileBytesRead;
        int totalGauge, fileGauge;
        std::string totalLabel, fileLabel;
    } cases[] = {
        {200, 50, 1000, 250, 25, 25, "25.0%", "25.0%"},
        {3, 1, 3, 2, 33, 66, "33.3%", "66.7%"},
        {0, 0, 0, 0, 100, 100, "33.3%", "66.7%"},  // no size: full gauges, labels kept
        {4, 5, 10, 10, 100, 100, "125.0%", "100.0%"},
        {4, 1, 3LL << 30, 1LL << 30, 25, 33, "25.0%", "33.3%"},  // a file of more than 2 GB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totalLabel + " " + c.fileLabel);
        JVImportProgressState s(JVImportKind::Reading);
        s.totalSize = c.totalSize;
        s.totalReadKB = c.totalReadKB;
        s.fileSize = c.fileSize;
        s.fileBytesRead = c.fileBytesRead;
        s.fileName = "X.jvd";
        s.fileNumber = 2;
        s.readCount = 5;
        dlg.showProgress(s);
        EXPECT_EQ(dlg.totalGauge()->GetValue(), c.totalGauge);
        EXPECT_EQ(dlg.fileGauge()->GetValue(), c.fileGauge);
        EXPECT_EQ(utf8(dlg.totalPercentLabel()->GetLabel()), c.totalLabel);
        EXPECT_EQ(utf8(dlg.filePercentLabel()->GetLabel()), c.fileLabel);
        EXPECT_EQ(utf8(dlg.fileLabel()->GetLabel()), "X.jvd (2/5)");
    }
}

}  // namespace
