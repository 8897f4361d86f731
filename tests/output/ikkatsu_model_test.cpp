// The batch output without a display: item texts and file names, the order
// of the selection, and the CSV files of many races in one file or one file
// per race, with the races that failed or had no results.
#include "output_test_support.h"

#include "csv_file_writer.h"
#include "ikkatsu_model.h"
#include "jvcode.h"
#include "race_csv_file.h"

#include <unistd.h>

using namespace output_test;
using opener::RaceCsvKind;

namespace {

namespace fs = std::filesystem;

// Returns the whole content of the named file in the CSV output folder, so tests can compare exact
// bytes, including the CRLF row ends.
std::string fileBytes(const std::string& name) { return readFile(csvOutputPath(name).string()); }

// Clears a name in the output folder before a test writes to it. This way a file or directory left
// by an earlier run can't make a check pass or fail.
void removeCsv(const std::string& name)
{
    std::error_code ignored;
    // remove_all with an error_code takes a plain file or a whole directory, and it neither throws
    // nor fails when nothing is there.
    fs::remove_all(csvOutputPath(name), ignored);
}

// Characters 8–9 of a racecode are the course code, as in Day::Add. For "202401060511" that is
// "05", whose name4 starts each line of the failure messages.
wxString placeName(const std::string& racecode) { return wxString(getJVCodePlace(racecode.substr(8, 2)).name4); }


}  // namespace

// A plain item is the race number without its leading zero ("11R", "1R"). With tokubetsu set, the
// day from characters 6–7 comes first, also without a leading zero: "202412010509" gives "1日9R".
TEST(IkkatsuModelTest, ItemTextsAndFileNames)
{
    const struct {
        const char* racecode;
        bool tokubetsu;
        const char* text;
    } items[] = {
        {"202401060511", false, "11R"},
        {"202401060501", false, "1R"},
        {"202412120511", true, "12日11R"},
        {"202412010509", true, "1日9R"},
    };
    // The racecode after << is printed on failure, so a wrong row can be told apart.
    for (const auto& c : items) EXPECT_EQ(ikkatsuItemText(c.racecode, c.tokubetsu), wxString::FromUTF8(c.text)) << c.racecode;

    Day day;
    day.Add("202401060511", "7");
    IkkatsuModel model(day.places, day.races, false);
    model.SetKaiNichi("05", 2, 8);
    // The per-race name is the kind letter, the first ten characters, the meeting and day as two
    // digits each, and the race number. Example: "D" + "2024010605" + "02" + "08" + "11" + ".csv".
    EXPECT_EQ(model.RaceFileName(RaceCsvKind::Denma, "202401060511"), "D2024010605020811.csv");
    EXPECT_EQ(model.RaceFileName(RaceCsvKind::Seiseki, "202401060511"), "R2024010605020811.csv");
    model.SetKaiNichi("05", 12, 10);  // replaced
    // After the second SetKaiNichi the name shows "1210", so the earlier 2 and 8 no longer count.
    EXPECT_EQ(model.RaceFileName(RaceCsvKind::Denma, "202401060511"), "D2024010605121011.csv");
    // The one-file name keeps only the kind letter and the date, the first eight characters.
    EXPECT_EQ(dayCsvFileName(RaceCsvKind::Seiseki, "202401060511"), "R20240106.csv");
}

// Six courses of three races each, all at stage "2". The order in which courses are added is the
// order in which they are listed.
TEST(IkkatsuModelTest, FiveCoursesAreShownAndTheSelectionKeepsCourseThenListOrder)
{
    Day day;
    for (const char* place : {"06", "05", "08", "09", "10", "01"})
        for (int race = 1; race <= 3; ++race) day.Add(wxString::Format("20240106%s%02d", place, race).ToStdString(), "2");
    IkkatsuModel model(day.places, day.races, false);
    // Only the first five courses are shown, so "01", which was added last, is left out.
    EXPECT_EQ(model.ShownPlaces(), (std::vector<std::string>{"06", "05", "08", "09", "10"}));
    // Items given in any order come out in list order; course order first.
    EXPECT_EQ(model.SelectedRaces({{2, 0}, {}, {1}}),
              (std::vector<std::string>{"202401060601", "202401060603", "202401060802"}));
    // No race is at a stage that enables results, so the results choice is off.
    EXPECT_FALSE(model.SeisekiEnabled());

    // Stages 6 and 7 turn on results, and 5 and 9 do not, even when set on a course that is not
    // shown.
    const struct {
        const char* stage;
        bool enabled;
    } stages[] = {{"5", false}, {"6", true}, {"7", true}, {"9", false}};
    for (const auto& c : stages) {
        // A fresh copy each time makes sure only one race differs from stage "2" in each case.
        Day one = day;
        one.races["01"].back().dataKubun = c.stage;  // a course without a column counts too
        EXPECT_EQ(IkkatsuModel(one.places, one.races, false).SeisekiEnabled(), c.enabled) << c.stage;
    }
    // With the third constructor argument true, the results button is not offered.
    EXPECT_FALSE(IkkatsuModel(day.places, day.races, true).HasSeisekiButton());
}

TEST(IkkatsuModelTest, OneFileOfThreeRacesHoldsThreeBlocksEachFollowedByTwoEmptyRows)
{
    const RaceCardWorld& w = raceCardWorld();
    const std::string course = w.fixtureRace.substr(0, 10);
    // Races 01 and 12 of the fixture's course come around the fixture race, so a block's place in
    // the file follows the list order.
    const std::vector<std::string> races = {course + "01", w.fixtureRace, course + "12"};
    // Guards against the fixture race being race 01, which would give two identical blocks.
    ASSERT_NE(races[0], races[1]);
    Day day;
    for (const std::string& race : races) day.Add(race, "7");
    IkkatsuModel model(day.places, day.races, false);
    // The one file is named from the first race's date.
    const std::string name = dayCsvFileName(RaceCsvKind::Denma, races.front());
    removeCsv(name);
    const IkkatsuCsvOutcome outcome = model.WriteCsv(RaceCsvKind::Denma, races, true);
    // A full success leaves the failed and missing lists empty and does not stop.
    EXPECT_TRUE(outcome.failed.empty() && outcome.missing.empty() && !outcome.stopped);
    const IkkatsuMessage message = model.Message(outcome);
    // Where the file went, in full: a user finds it without knowing the folder.
    const fs::path file = csvOutputPath(name);
    ASSERT_TRUE(file.is_absolute());
    EXPECT_EQ(message.text, wxString::FromUTF8("CSV出力が完了しました\n" + file.lexically_normal().string()));
    // Success closes the dialog; every message with failures or missing races below keeps it open.
    EXPECT_TRUE(message.closes);

    std::string expected;
    // Each race's block is exactly what DenmaCSVOutput writes for it alone, followed by two empty
    // CRLF rows.
    for (const std::string& race : races) expected += denmaCsv(race, false) + "\r\n\r\n";
    const std::string bytes = fileBytes(name);
    EXPECT_EQ(bytes, expected);
    // The same bytes are also held against the stored golden file, so a change in the single-race
    // writer shows here too.
    expectGolden("denma_batch_three_races.csv", bytes);
}

TEST(IkkatsuModelTest, OneFileLeavesOutARaceGoneFromTheDatabaseAndNamesIt)
{
    const RaceCardWorld& w = raceCardWorld();
    const std::string course = w.fixtureRace.substr(0, 10);
    // Listed when the dialog opened, no longer in the database when the output runs.
    const std::string gone = course + "13";
    const std::vector<std::string> races = {course + "01", gone, w.fixtureRace};
    Day day;
    for (const std::string& race : races) day.Add(race, "7");
    IkkatsuModel model(day.places, day.races, false);
    const std::string name = dayCsvFileName(RaceCsvKind::Denma, races.front());
    removeCsv(name);
    testMessages().clear();
    const IkkatsuCsvOutcome outcome = model.WriteCsv(RaceCsvKind::Denma, races, true);
    // A race missing from the database is reported as failed but does not stop the output.
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.failed, std::vector<std::string>{gone});
    // No notice is shown for it; only a database error raises one.
    EXPECT_TRUE(testMessages().notices.empty());
    // The missing race leaves no block and no empty rows.
    EXPECT_EQ(fileBytes(name), denmaCsv(course + "01", false) + "\r\n\r\n" + denmaCsv(w.fixtureRace, false) + "\r\n\r\n");
    const IkkatsuMessage message = model.Message(outcome);
    EXPECT_EQ(message.text, wxString::FromUTF8("以下のレースのファイル書き出しに失敗しました。\n") + placeName(gone) + "13R\n");
    EXPECT_FALSE(message.closes);

    // Only vanished races: no file at all.
    std::ofstream(csvOutputPath(name)) << "previous";
    const IkkatsuCsvOutcome none = model.WriteCsv(RaceCsvKind::Denma, {gone}, true);
    EXPECT_EQ(none.failed, std::vector<std::string>{gone});
    // With no race written, the one file is deleted rather than left with old or empty content.
    EXPECT_FALSE(fs::exists(csvOutputPath(name)));
}

TEST(IkkatsuModelTest, PerRaceFilesAreNamedByMeetingAndDay)
{
    // cardFixture puts kCardRace into the database, so it can be loaded.
    cardFixture();
    const RaceCardWorld& w = raceCardWorld();
    Day day;
    day.Add(kCardRace, "2");
    day.Add(w.fixtureRace, "7");
    IkkatsuModel model(day.places, day.races, false);
    // Both races are at course 05: one meeting and day for the course.
    ASSERT_EQ(w.fixtureRace.substr(8, 2), "05");
    // One SetKaiNichi per course covers every race at that course.
    model.SetKaiNichi("05", 2, 8);
    // Example: "2024010605" + "02" + "08" + race "11".
    const std::string card = "D2024010605020811.csv";
    const std::string fixture = "D" + w.fixtureRace.substr(0, 10) + "0208" + w.fixtureRace.substr(10) + ".csv";
    EXPECT_EQ(model.RaceFileName(RaceCsvKind::Denma, w.fixtureRace), fixture);
    removeCsv(card);
    removeCsv(fixture);

    const IkkatsuCsvOutcome outcome = model.WriteCsv(RaceCsvKind::Denma, {kCardRace, w.fixtureRace}, false);
    EXPECT_TRUE(model.Message(outcome).closes);
    // Per-race files have no trailing empty rows, unlike blocks in the one file.
    EXPECT_EQ(fileBytes(card), denmaCsv(kCardRace, false));
    EXPECT_EQ(fileBytes(fixture), denmaCsv(w.fixtureRace, false));
}

TEST(IkkatsuModelTest, ResultsWithoutDataAreListedAndTheirFilesRemoved)
{
    const RaceCardWorld& w = raceCardWorld();
    // The world's races at stages 2 and 5 have no results.
    const std::string noResults1 = w.stageRaces.at('2'), noResults2 = w.stageRaces.at('5');
    Day day;
    day.Add(w.fixtureRace, "7");
    day.Add(noResults1, "2");
    day.Add(noResults2, "5");
    IkkatsuModel model(day.places, day.races, false);
    // Every course gets a meeting and day, so RaceFileName works for each race below.
    for (const auto& place : day.places) model.SetKaiNichi(place, 1, 2);
    const std::vector<std::string> three = {w.fixtureRace, noResults1, noResults2};
    // Expected message: the heading, then for each race without results its course name and race
    // number without the leading zero, in list order.
    const std::string lines = std::string("以下のレースは成績データが取得されていないため、書き出しを行いませんでした。\n")
                              + std::string(placeName(noResults1).utf8_str()) + std::to_string(std::stoi(noResults1.substr(10))) + "R\n"
                              + std::string(placeName(noResults2).utf8_str()) + std::to_string(std::stoi(noResults2.substr(10))) + "R\n";

    // One file: the race with results is written, the two others listed.
    const std::string dayFile = dayCsvFileName(RaceCsvKind::Seiseki, w.fixtureRace);
    removeCsv(dayFile);
    IkkatsuCsvOutcome outcome = model.WriteCsv(RaceCsvKind::Seiseki, three, true);
    // Races without results are listed in the order given, as missing and not as failed.
    EXPECT_EQ(outcome.missing, (std::vector<std::string>{noResults1, noResults2}));
    EXPECT_EQ(fileBytes(dayFile), seisekiCsv(w.fixtureRace) + "\r\n\r\n");
    IkkatsuMessage message = model.Message(outcome);
    EXPECT_EQ(std::string(message.text.utf8_str()), lines);
    EXPECT_FALSE(message.closes);

    // One file, no race with results: no file.
    outcome = model.WriteCsv(RaceCsvKind::Seiseki, {noResults1, noResults2}, true);
    EXPECT_EQ(outcome.missing.size(), 2u);
    EXPECT_FALSE(fs::exists(csvOutputPath(dayCsvFileName(RaceCsvKind::Seiseki, noResults1))));

    // Per race: an earlier file of a race without results goes.
    const std::string stale = model.RaceFileName(RaceCsvKind::Seiseki, noResults1);
    std::ofstream(csvOutputPath(stale)) << "old";
    outcome = model.WriteCsv(RaceCsvKind::Seiseki, three, false);
    EXPECT_EQ(std::string(model.Message(outcome).text.utf8_str()), lines);
    // A per-race file for a race without results is removed, so no old data stays beside the new
    // files.
    EXPECT_FALSE(fs::exists(csvOutputPath(stale)));
    EXPECT_EQ(fileBytes(model.RaceFileName(RaceCsvKind::Seiseki, w.fixtureRace)), seisekiCsv(w.fixtureRace));
}

TEST(IkkatsuModelTest, AFileThatCannotBeWrittenOrADatabaseErrorIsAFailureAndKeepsThePreviousFile)
{
    const RaceCardWorld& w = raceCardWorld();
    const std::string course = w.fixtureRace.substr(0, 10);
    // blocked is race 02 of the course. bad adds digits to the fixture race so the query raises a
    // database error.
    const std::string blocked = course + "02", bad = w.fixtureRace + "99999";  // too long for the column
    Day day;
    day.Add(course + "01", "7");
    day.Add(blocked, "7");
    IkkatsuModel model(day.places, day.races, false);
    // course.substr(8) is the two-character course code.
    model.SetKaiNichi(course.substr(8), 3, 4);
    const std::string first = model.RaceFileName(RaceCsvKind::Denma, course + "01");
    removeCsv(first);
    // A directory in the place of the target: the rename fails.
    const fs::path blockedPath = csvOutputPath(model.RaceFileName(RaceCsvKind::Denma, blocked));
    removeCsv(blockedPath.filename().string());
    // A directory with something inside sits where race 02's file goes.
    fs::create_directories(blockedPath / "inside");

    testMessages().clear();
    IkkatsuCsvOutcome outcome = model.WriteCsv(RaceCsvKind::Denma, {course + "01", blocked, bad}, false);
    // Both failures are listed in the order given, and per-race output carries on past them.
    EXPECT_EQ(outcome.failed, (std::vector<std::string>{blocked, bad}));
    EXPECT_EQ(testMessages().notices.size(), 1u);  // the database's text, once
    // The race written before the failures keeps its file.
    EXPECT_EQ(fileBytes(first), denmaCsv(course + "01", false));
    EXPECT_TRUE(fs::is_directory(blockedPath / "inside"));
    const wxString name = placeName(blocked);
    EXPECT_EQ(model.Message(outcome).text,
              wxString::FromUTF8("以下のレースのファイル書き出しに失敗しました。\n") + name
                  + wxString::Format("2R\n") + name + wxString::Format("%dR\n", std::stoi(bad.substr(10, 2))));
    EXPECT_FALSE(model.Message(outcome).closes);
    // After the failures, no temporary ".tmp" file is left in the output folder.
    for (const auto& file : fs::directory_iterator(csvOutputPath("").parent_path()))
        EXPECT_EQ(file.path().string().find(".tmp"), std::string::npos) << file.path();

    // One file: a directory in its place, and a database error midway, each
    // stop the output and leave what was there.
    const std::string dayFile = dayCsvFileName(RaceCsvKind::Denma, course);
    removeCsv(dayFile);
    fs::create_directories(csvOutputPath(dayFile) / "inside");
    // In one-file mode a target that can't be replaced stops the output.
    outcome = model.WriteCsv(RaceCsvKind::Denma, {course + "01"}, true);
    EXPECT_TRUE(outcome.stopped);
    // No notice has been shown, so the model's own failure text is the message.
    EXPECT_FALSE(outcome.errorShown);
    EXPECT_EQ(model.Message(outcome).text, wxString::FromUTF8("CSVファイルの出力に失敗しました"));
    EXPECT_FALSE(model.Message(outcome).closes);
    removeCsv(dayFile);
    // A previous file checks that a stop midway leaves the old content.
    std::ofstream(csvOutputPath(dayFile)) << "previous";
    testMessages().clear();
    // bad comes before blocked, so the database error stops the output before the directory is
    // reached.
    outcome = model.WriteCsv(RaceCsvKind::Denma, {course + "01", bad, blocked}, true);
    EXPECT_TRUE(outcome.stopped && outcome.errorShown);
    EXPECT_EQ(testMessages().notices.size(), 1u);
    // The database's notice was already shown, so the model adds no text of its own.
    EXPECT_EQ(model.Message(outcome).text, wxString());  // its text was the message
    EXPECT_EQ(fileBytes(dayFile), "previous");
    testMessages().clear();
    // Clears the directory so later tests can write race 02's file.
    removeCsv(blockedPath.filename().string());
}

TEST(IkkatsuModelTest, AReadOnlyCsvFolderIsAFailure)
{
    // The superuser ignores the missing write bit, so the check would not hold there.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const RaceCardWorld& w = raceCardWorld();
    Day day;
    day.Add(w.fixtureRace, "7");
    IkkatsuModel model(day.places, day.races, false);
    const fs::path folder = csvOutputPath("").parent_path();
    // Only the owner's write bit is taken off the output folder; it is put back right after both
    // writes.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    const IkkatsuCsvOutcome perRace = model.WriteCsv(RaceCsvKind::Denma, {w.fixtureRace}, false);
    const IkkatsuCsvOutcome oneFile = model.WriteCsv(RaceCsvKind::Denma, {w.fixtureRace}, true);
    // Restored before the checks, so a failing expectation can't leave the folder read-only for
    // later tests.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    // Per-race mode lists the race as failed, while one-file mode stops.
    EXPECT_EQ(perRace.failed, std::vector<std::string>{w.fixtureRace});
    EXPECT_TRUE(oneFile.stopped);
}
