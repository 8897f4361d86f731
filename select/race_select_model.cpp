/*
 * Reads the JRA races of one meeting day (courses "01" to "10") from the JV database and turns
 * them into the plain values the race selection window shows. readRaceSelectRaces maps each row of
 * one query onto a RaceSelectRace by column position. groupRaceDay then splits those rows by
 * course, and raceOfNumber looks a race up in that grouping. The other functions stand alone:
 * check-list rows from the user database, the neighbouring meeting days, counts of races with
 * results, and the texts for titles, labels, post times and grades.
 */
#include "race_select_model.h"

#include "dbaccess.h"
#include "jvcode.h"
#include "text_convert.h"

#include <cstdio>

namespace {

// Column positions count from 1 and match the SELECT list, so column 1 is racecode; the text goes
// through trimJVCode.
std::string code(const IBPP::Row& r, int col) { return trimJVCode(ibppGet<std::string>(r, col)); }

std::string raceSelectRaceSql(RaceOrder order)
{
    // readRace reads by position, so inserting or moving a column here shifts every read after it.
    return std::string("SELECT racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,gracecode,rn_10,kaizi,grade,"
                       "bc_grade,shubetsu,juuryou_shubetsu,jouken,kyori,bc_kyori,track,bc_track,karisaku,"
                       "bc_karisaku,hassou_zikoku,bc_hassou_zikoku,touroku_tousuu,tenkou,siba_joutai,dirt_joutai "
                       "FROM race WHERE kaisaibi=? AND ( place BETWEEN '01' AND '10' ) ORDER BY ")
           + (order == RaceOrder::Racecode ? "racecode" : "hassou_zikoku") + " ASC";
}

RaceSelectRace readRace(const IBPP::Row& r)
{
    RaceSelectRace race;
    race.racecode = code(r, 1);
    race.dataKubun = code(r, 2);
    race.place = code(r, 4);
    race.kai = ibppGet<int>(r, 5);
    race.nichi = ibppGet<int>(r, 6);
    race.racenum = ibppGet<int>(r, 7);
    race.rn10 = ibppGet<std::string>(r, 9);
    race.grade = code(r, 11);
    race.bcGrade = code(r, 12);
    race.shubetsu = code(r, 13);
    race.jouken = code(r, 15);
    race.kyori = ibppGet<int>(r, 16);
    // A NULL bc_kyori or bc_hassou_zikoku leaves its optional empty; the other columns are read
    // without a NULL check.
    if (!r->IsNull(17)) race.bcKyori = ibppGet<int>(r, 17);
    race.track = code(r, 18);
    race.bcTrack = code(r, 19);
    race.karisaku = ibppGet<std::string>(r, 20);
    race.bcKarisaku = ibppGet<std::string>(r, 21);
    // GetTime gives the time of day in 1/10000 s, the unit postTimeText divides by.
    race.hassou = ibppGet<IBPP::Timestamp>(r, 22).GetTime();
    if (!r->IsNull(23)) race.bcHassou = ibppGet<IBPP::Timestamp>(r, 23).GetTime();
    race.tourokuTousuu = ibppGet<int>(r, 24);
    return race;
}

std::optional<IBPP::Date> dateOrNone(const std::vector<IBPP::Row>& rows)
{
    // max/min over no matching rows still return one row holding NULL, so both an empty result and
    // a NULL value mean no day.
    if (rows.empty() || rows.front()->IsNull(1)) return std::nullopt;
    return ibppGet<IBPP::Date>(rows.front(), 1);
}

}  // namespace

std::vector<RaceSelectRace> readRaceSelectRaces(const IBPP::Date& kaisaibi, RaceOrder order)
{
    std::vector<RaceSelectRace> out;
    for (const IBPP::Row& r : sqlExecute<DbId::JV>(raceSelectRaceSql(order), kaisaibi)) out.push_back(readRace(r));
    return out;
}

RaceDay groupRaceDay(const std::vector<RaceSelectRace>& rows)
{
    RaceDay day;
    const std::string* previous = nullptr;
    for (const RaceSelectRace& race : rows) {
        // A single race outside stage "6" or "7" is enough to set anyNotFinal.
        if (!isFinalRace(race)) day.anyNotFinal = true;
        // Only the previous row's course is compared, so each course's rows must come together:
        // courses A, A, B give places A, B, while A, B, A would list A twice.
        if (!previous || *previous != race.place) day.places.push_back(race.place);
        previous = &race.place;
        day.placeRaces[race.place].push_back(race);
    }
    return day;
}

const RaceSelectRace* raceOfNumber(const RaceDay& day, size_t placeIndex, int racenum)
{
    if (placeIndex >= day.places.size()) return nullptr;
    const auto it = day.placeRaces.find(day.places[placeIndex]);
    if (it == day.placeRaces.end()) return nullptr;
    // The course's races are searched in order and the first one with that number is returned.
    for (const RaceSelectRace& race : it->second)
        if (race.racenum == racenum) return &race;
    return nullptr;
}

bool isFinalRace(const RaceSelectRace& race) { return race.dataKubun == "6" || race.dataKubun == "7"; }

bool hasResults(const RaceSelectRace& race)
{
    // The size check matters because the comparison is lexicographic: "30" sorts between "3" and
    // "7" and would pass without it.
    return race.dataKubun.size() == 1 && race.dataKubun >= "3" && race.dataKubun <= "7";
}

std::vector<DayCheckRace> readDayCheckRaces(const IBPP::Date& kaisaibi)
{
    std::vector<DayCheckRace> out;
    // Matches every check entry whose race code begins with the day key; columns give id, list
    // name, colour and the trimmed race code.
    for (const IBPP::Row& r : sqlExecute<DbId::User>("SELECT cr.id, m.name , m.color , cr.racecode FROM check_race cr "
                                                     "INNER JOIN check_race_master m ON cr.id=m.id WHERE cr.racecode "
                                                     "LIKE ?",
                                                     dayKey(kaisaibi) + "%"))
        out.push_back({ibppGet<int>(r, 1), ibppGetWxString(r, 2), ibppGet<long long>(r, 3), code(r, 4)});
    return out;
}

const DayCheckRace* checkRaceOf(const std::vector<DayCheckRace>& checks, const std::string& racecode)
{
    // Linear search; the first entry for the race wins when it is on several lists.
    for (const DayCheckRace& c : checks)
        if (c.racecode == racecode) return &c;
    return nullptr;
}

std::string dayKey(const IBPP::Date& kaisaibi)
{
    char buf[16];
    // The modulo keeps each field within its width, so the text has at most eight digits and fits
    // the buffer.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", kaisaibi.Year() % 10000, kaisaibi.Month() % 100,
                  kaisaibi.Day() % 100);
    return buf;
}

std::string makeRaceSelectFrameName(const IBPP::Date& kaisaibi) { return "RaceSelect_" + dayKey(kaisaibi); }

wxString raceSelectTitle(const IBPP::Date& kaisaibi, int currentYear)
{
    if (kaisaibi.Year() == currentYear)
        return wxString::Format(u8("レース選択－%d月%d日"), kaisaibi.Month(), kaisaibi.Day());
    return wxString::Format(u8("レース選択－%d年%d月%d日"), kaisaibi.Year(), kaisaibi.Month(), kaisaibi.Day());
}

wxString placeName(const std::string& place) { return wxString(getJVCodePlace(place).name3); }

wxString courseColumnLabel(const RaceSelectRace& first)
{
    return wxString::Format(u8("%d回%s%d日"), first.kai, placeName(first.place), first.nichi);
}

wxString postTimeText(int ticks)
{
    // 36000000 ticks are an hour and 600000 a minute: 564000000 gives 15 h and 40 min, "15:40";
    // seconds are dropped.
    return wxString::Format("%d:%02d", ticks / 36000000, ticks % 36000000 / 600000);
}

wxString conditionText(const RaceSelectRace& race)
{
    // The condition's name is looked up with the first eight characters of the race code as well.
    return wxString(getJVCodeShubetsu(race.shubetsu).name2)
           + wxString(getJVCodeJouken(race.jouken, race.racecode.substr(0, 8)).name2);
}

wxString trackText(const RaceSelectRace& race)
{
    return wxString::Format("%s%d", wxString(getJVCodeTrack(race.track).name4), race.kyori);
}

bool isJuushouGrade(const std::string& grade) { return grade == "A" || grade == "B" || grade == "C" || grade == "D"; }

wxString gradeSuffix(const std::string& grade)
{
    static const char* const kNamed[] = {"A", "B", "C", "D", "F", "G", "H", "L"};
    // Only these eight codes get a suffix; any other grade gives an empty text.
    for (const char* g : kNamed)
        if (grade == g) return "(" + wxString(getJVCodeGrade(grade).name1) + ")";
    return {};
}

std::optional<IBPP::Date> previousMeetingDay(const IBPP::Date& kaisaibi)
{
    // The comparisons are strict, so the day itself is never returned.
    return dateOrNone(sqlExecute<DbId::JV>(
        "SELECT max(kaisaibi) FROM race WHERE kaisaibi<? AND place BETWEEN '01' AND '10'", kaisaibi));
}

std::optional<IBPP::Date> nextMeetingDay(const IBPP::Date& kaisaibi)
{
    return dateOrNone(sqlExecute<DbId::JV>(
        "SELECT min(kaisaibi) FROM race WHERE kaisaibi>? AND place BETWEEN '01' AND '10'", kaisaibi));
}

int countResultRaces(const IBPP::Date& kaisaibi, const std::string& place)
{
    const auto rows = sqlExecute<DbId::JV>(
        "SELECT count(*) FROM race WHERE kaisaibi=? AND place=? AND data_kubun BETWEEN '3' AND '7' ", kaisaibi, place);
    // count(*) returns one row; the empty check only guards the read.
    return rows.empty() ? 0 : ibppGet<int>(rows.front(), 1);
}
