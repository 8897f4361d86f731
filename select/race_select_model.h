// The races of one meeting day as the race selection window shows them,
// without a display: the rows it reads, their grouping by course, and the
// texts of its cells and title.
#pragma once

#include "ibpp.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

// One JRA race of the day (the window's race row).
struct RaceSelectRace {
    std::string racecode;
    std::string dataKubun;
    std::string place;
    int kai = 0;
    int nichi = 0;
    int racenum = 0;
    std::string rn10;  // race name, UTF-8
    std::string grade, bcGrade;
    std::string shubetsu, jouken;
    int kyori = 0;
    std::optional<int> bcKyori;
    std::string track, bcTrack;
    std::string karisaku, bcKarisaku;
    int hassou = 0;                 // post time, 1/10000 s since midnight
    std::optional<int> bcHassou;    // the post time before a change
    int tourokuTousuu = 0;
};

// Rows ordered by race code or by post time.
enum class RaceOrder { Racecode, PostTime };

// The day's races at courses "01" to "10".
std::vector<RaceSelectRace> readRaceSelectRaces(const IBPP::Date& kaisaibi, RaceOrder order);

// The day by course: courses in the order they first come, each course's
// races in row order.
struct RaceDay {
    std::vector<std::string> places;
    std::map<std::string, std::vector<RaceSelectRace>> placeRaces;
    bool anyNotFinal = false;  // some race is not at stage "6" or "7"
};
RaceDay groupRaceDay(const std::vector<RaceSelectRace>& rows);
// The race of that number at the course of position `placeIndex`; nullptr
// when the course or the race is missing.
const RaceSelectRace* raceOfNumber(const RaceDay& day, size_t placeIndex, int racenum);

bool isFinalRace(const RaceSelectRace& race);   // stage "6" or "7"
bool hasResults(const RaceSelectRace& race);    // stage "3" to "7"

// A race on one of the user's check lists.
struct DayCheckRace {
    int id = 0;
    wxString name;
    long long colour = 0;  // red in the low byte
    std::string racecode;
};
std::vector<DayCheckRace> readDayCheckRaces(const IBPP::Date& kaisaibi);
// The first list entry of the race, or nullptr.
const DayCheckRace* checkRaceOf(const std::vector<DayCheckRace>& checks, const std::string& racecode);

// "RaceSelect_yyyymmdd".
std::string makeRaceSelectFrameName(const IBPP::Date& kaisaibi);
// "yyyymmdd".
std::string dayKey(const IBPP::Date& kaisaibi);
// Month and day in the current year, else year, month and day.
wxString raceSelectTitle(const IBPP::Date& kaisaibi, int currentYear);
// "%d回%s%d日" of the course's first race.
wxString courseColumnLabel(const RaceSelectRace& first);

// "h:mm" of a time of day in 1/10000 s.
wxString postTimeText(int ticks);
// Race kind and race condition names.
wxString conditionText(const RaceSelectRace& race);
// Track name and distance ("芝1600").
wxString trackText(const RaceSelectRace& race);
// Course name (column 4 of the course table).
wxString placeName(const std::string& place);
// Grade name in parentheses for the grades that carry one ("(GI)"), else "".
wxString gradeSuffix(const std::string& grade);
// Grades drawn bold and coloured: "A" to "D".
bool isJuushouGrade(const std::string& grade);

// The nearest meeting day with a JRA race before / after the day; none when
// there is none.
std::optional<IBPP::Date> previousMeetingDay(const IBPP::Date& kaisaibi);
std::optional<IBPP::Date> nextMeetingDay(const IBPP::Date& kaisaibi);
// The course's races with results (stage "3" to "7").
int countResultRaces(const IBPP::Date& kaisaibi, const std::string& place);
