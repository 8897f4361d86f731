// The meeting days of a year: the two queries over the generated world and
// the added rows, the course filter, the month lines and the texts of a row.
#include "app_clock.h"
#include "kaisai_select_model.h"
#include "select_world.h"
#include "text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Shares one generated world among the tests that read the database; the tests built on plain TEST
// need no world and make their own data.
class KaisaiModelTest : public ::testing::Test {
protected:
    void SetUp() override { world = &selectWorld(); }
    // True when the date is a key of the map of loaded days, whatever order the loaded dates are
    // kept in.
    static bool listed(const KaisaiDays& d, const IBPP::Date& date) { return d.days.count(date) > 0; }
    const SelectWorld* world = nullptr;
};

// For 2023 the list runs from 2023 down to 1986 inclusive, 38 years; the sort check on reverse
// iterators proves the list falls year by year.
TEST(KaisaiYears, FromTheCurrentYearDownTo1986)
{
    const std::vector<int> years = kaisaiYears(2023);
    ASSERT_EQ(years.size(), 38u);
    EXPECT_EQ(years.front(), 2023);
    EXPECT_EQ(years.back(), 1986);
    EXPECT_TRUE(std::is_sorted(years.rbegin(), years.rend()));
    EXPECT_EQ(kaisaiYears(1986), std::vector<int>{1986});
}

TEST_F(KaisaiModelTest, BeforeTwoThousandOneOnlyFinalDaysWithTwoDigitDates)
{
    using namespace selectday;
    // In 1999 the schedule box changes nothing, so both settings must give the same two final
    // days.
    for (bool schedule : {false, true}) {
        // The second argument picks the order: true gives June before July here, false gives July
        // first below.
        const KaisaiDays d = loadKaisaiDays(1999, true, schedule);
        ASSERT_EQ(d.loadedDates, (std::vector<IBPP::Date>{final1999a, final1999b})) << "schedule box " << schedule;
        const KaisaiDayInfo& a = d.days.at(final1999a);
        EXPECT_EQ(a.label, u8("1999年06月05日(土)"));
        EXPECT_EQ(d.days.at(final1999b).label, u8("1999年07月04日(日)"));
        EXPECT_EQ(a.places, (std::vector<std::string>{"05", "08"}));
        EXPECT_EQ(a.status, "3");
        // Tokyo's two graded races give one entry; Kyoto's jump G1 does not count, its "D" race does.
        ASSERT_EQ(a.jushoList.size(), 2u);
        EXPECT_EQ(a.jushoList[0].place, "05");
        // Either grade is accepted, so which of Tokyo's two graded races gives the merged entry is
        // left open.
        EXPECT_TRUE(a.jushoList[0].grade == "A" || a.jushoList[0].grade == "C");
        EXPECT_EQ(a.jushoList[1].grade, "D");
        EXPECT_EQ(a.jushoList[1].raceName, "京都重賞");
        // With no box checked every day is shown, and none of the 1999 rows is grey.
        for (const KaisaiGridRow& row : kaisaiGridRows(d, {})) EXPECT_FALSE(row.grey) << row.label;
    }
    const KaisaiDays desc = loadKaisaiDays(1999, false, false);
    EXPECT_EQ(desc.loadedDates, (std::vector<IBPP::Date>{final1999b, final1999a}));
}

TEST_F(KaisaiModelTest, FromTwoThousandOneTheScheduleBoxAddsComingDaysInGrey)
{
    using namespace selectday;
    const KaisaiDays without = loadKaisaiDays(2023, true, false);
    const KaisaiDays with = loadKaisaiDays(2023, true, true);
    EXPECT_FALSE(listed(without, scheduleOnly));
    EXPECT_TRUE(listed(with, scheduleOnly));
    // Facts that must hold whether or not the schedule box is on.
    for (const KaisaiDays* d : {&without, &with}) {
        EXPECT_FALSE(listed(*d, cancelled));
        ASSERT_TRUE(listed(*d, entriesDay));
        EXPECT_EQ(d->days.at(entriesDay).status, "2");
        EXPECT_EQ(d->days.at(entriesDay).raceCount, 2);
        EXPECT_TRUE(d->days.at(entriesDay).jushoList.empty()) << "blank slots are no featured races";
        EXPECT_EQ(d->days.at(fourCourses).places, (std::vector<std::string>{"01", "02", "03", "04"}));
        EXPECT_EQ(d->days.at(localCourse).places, std::vector<std::string>{"30"});
        EXPECT_EQ(d->days.at(localCourse).status, "3");
        EXPECT_TRUE(std::is_sorted(d->loadedDates.begin(), d->loadedDates.end()));
    }
    // Every generated day of the year is there, final.
    size_t worldDays = 0;
    // Each generated day is a YYYYMMDD string; the year, month and day are cut from it to build
    // the date that keys the map.
    for (const std::string& day : world->base->world.meetingDays())
        if (day.substr(0, 4) == "2023") {
            const IBPP::Date date(std::stoi(day.substr(0, 4)), std::stoi(day.substr(4, 2)), std::stoi(day.substr(6, 2)));
            ASSERT_TRUE(listed(without, date)) << day;
            EXPECT_EQ(without.days.at(date).status, "3");
            ++worldDays;
        }
    // The generated days plus exactly three more dates make up the year without the schedule box.
    EXPECT_EQ(without.loadedDates.size(), worldDays + 3);

    const KaisaiDayInfo& coming = with.days.at(scheduleOnly);
    EXPECT_EQ(coming.label, u8("2023年12月27日(水)"));
    EXPECT_EQ(coming.status, "1");
    ASSERT_EQ(coming.jushoList.size(), 1u);
    EXPECT_EQ(coming.jushoList[0].raceName, "有馬記念");
    const auto rows = kaisaiGridRows(with, {});
    // Only the day that exists just in the schedule is grey; every loaded final or entries day is
    // not.
    for (const KaisaiGridRow& row : rows)
        EXPECT_EQ(row.grey, row.date == scheduleOnly) << row.label;
    EXPECT_EQ(with.days.at(IBPP::Date(2023, 11, 16)).label, u8("2023年11月16日(木)"));
}

TEST(KaisaiFilter, CoursesNarrowTheListOnlyOnceABoxIsOn)
{
    // One row of the table: a day's courses in listed order, the checked box keys and whether the
    // day stays in the list.
    struct Case {
        std::vector<std::string> places;
        std::set<std::string> checked;
        bool shown;
    } cases[] = {
        {{"05", "08"}, {}, true},
        {{"05", "08"}, {"schedule"}, true},            // the schedule box is no course
        {{"05", "08"}, {"05"}, true},
        {{"05", "08"}, {"08"}, true},
        {{"05", "08"}, {"06"}, false},
        {{"01", "02", "03", "04"}, {"03"}, true},
        {{"01", "02", "03", "04"}, {"04"}, false},      // only the first three count
        {{"30"}, {}, true},                             // a course without a box never fails
        {{"30"}, {"05"}, false},
        {{"30", "05"}, {"05"}, true},
        {{}, {"05"}, false},
    };
    for (const Case& c : cases) {
        std::string text;
        // Joins the courses into a text only for the failure message.
        for (const auto& p : c.places) text += p + " ";
        EXPECT_EQ(kaisaiDayShown(c.places, c.checked), c.shown) << text;
    }
}

// Builds a list of days that are all final with 12 races at course "05", so only the dates differ
// between rows.
KaisaiDays daysOf(const std::vector<IBPP::Date>& dates)
{
    KaisaiDays d;
    for (const IBPP::Date& date : dates) {
        KaisaiQueryRow row;
        row.kaisaibi = date;
        row.place = "05";
        row.status = "3";
        row.raceCount = 12;
        d.Add(row, true);
    }
    return d;
}

TEST(KaisaiMonthLines, AboveTheFirstListedDayOfEachFurtherMonthInEitherOrder)
{
    const std::vector<IBPP::Date> asc = {IBPP::Date(2023, 1, 7), IBPP::Date(2023, 1, 8), IBPP::Date(2023, 2, 4),
                                         IBPP::Date(2023, 3, 4), IBPP::Date(2023, 3, 5)};
    std::vector<bool> lines;
    for (const auto& row : kaisaiGridRows(daysOf(asc), {})) lines.push_back(row.newMonth);
    // Ascending Jan 7, Jan 8, Feb 4, Mar 4, Mar 5: the line goes over Feb 4 and Mar 4, and never
    // over the first row.
    EXPECT_EQ(lines, (std::vector<bool>{false, false, true, true, false}));

    std::vector<IBPP::Date> desc(asc.rbegin(), asc.rend());
    lines.clear();
    for (const auto& row : kaisaiGridRows(daysOf(desc), {})) lines.push_back(row.newMonth);
    // Descending Mar 5, Mar 4, Feb 4, Jan 8, Jan 7 gives the same pattern: the lines sit over Feb
    // 4 and Jan 8, each the first listed row of a further month.
    EXPECT_EQ(lines, (std::vector<bool>{false, false, true, true, false}));

    // A filtered-out day does not carry the line away from the next listed one.
    KaisaiDays d = daysOf({IBPP::Date(2023, 1, 7)});
    KaisaiQueryRow other;
    other.kaisaibi = IBPP::Date(2023, 2, 4);
    other.place = "08";
    d.Add(other, true);
    other.kaisaibi = IBPP::Date(2023, 2, 5);
    other.place = "05";
    d.Add(other, true);
    // With box "05" checked, Feb 4 at course "08" drops out, leaving Jan 7 and Feb 5; Feb 5 must
    // take the line.
    const auto rows = kaisaiGridRows(d, {"05"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1].newMonth);
}

TEST(KaisaiDayInfoRules, DoubleClickActionsAndGradeColours)
{
    struct Case {
        const char* status;
        int races;
        KaisaiDayAction action;
    } cases[] = {
        {"1", 0, KaisaiDayAction::Nothing},   {"1", 5, KaisaiDayAction::Nothing},
        {"2", 0, KaisaiDayAction::Nothing},   {"2", 3, KaisaiDayAction::CheckRaces},
        {"3", 12, KaisaiDayAction::Open},     {"3", 0, KaisaiDayAction::Nothing},
        {"7", 1, KaisaiDayAction::Open},
    };
    // Status "1" never opens; "2" checks races only when there are some; "3" and "7" open when
    // races exist; zero races always gives Nothing.
    for (const Case& c : cases) {
        KaisaiDayInfo info;
        info.status = c.status;
        info.raceCount = c.races;
        EXPECT_EQ(kaisaiDayAction(info), c.action) << c.status << " " << c.races;
    }
    const std::pair<const char*, JushoColour> colours[] = {
        {"A", JushoColour::Red},   {"F", JushoColour::Red},   {"B", JushoColour::Blue}, {"G", JushoColour::Blue},
        {"C", JushoColour::Black}, {"D", JushoColour::Black}, {"H", JushoColour::Black}, {"", JushoColour::Black},
    };
    // Grades A and F are red, B and G blue, and every other grade, the empty one too, black.
    for (const auto& [grade, colour] : colours) EXPECT_EQ(jushoColour(grade), colour) << grade;
}

TEST_F(KaisaiModelTest, GradedRaceTextAndStoredRaceCount)
{
    // The text is the course name in brackets, the race name, then the grade's suffix: "A" gives
    // "(GI)", "D" gives "(重賞)".
    EXPECT_EQ(jushoText({"05", "A", "安田記念"}), u8("[東京]安田記念(GI)"));
    EXPECT_EQ(jushoText({"08", "D", "京都重賞"}), u8("[京都]京都重賞(重賞)"));
    // A slot without a name shows nothing, not "[東京]()".
    EXPECT_EQ(jushoText({"05", "", ""}), wxString());
    EXPECT_EQ(jushoText({"05", " ", "    "}), wxString());
    // The entries day has two stored race rows; the schedule-only day has none.
    EXPECT_EQ(countStoredRaces(selectday::entriesDay), 2);
    EXPECT_EQ(countStoredRaces(selectday::scheduleOnly), 0);
}

}  // namespace
