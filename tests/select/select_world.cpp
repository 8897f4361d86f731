/*
 * Adds the rows the selection-list tests read on top of the card world. These are final and
 * entry-stage races over several days and courses, schedule rows of coming days, and special-entry
 * rows. All of them are sent as one jvExecute batch. Helpers format SQL dates and race codes and
 * build each INSERT, and selectWorld creates the world once and returns it by reference.
 */
#include "select_world.h"

#include "jv_test_support.h"
#include "world_home.h"

#include <wx/string.h>

namespace {

// Yields a quoted SQL date, e.g. '2025-01-05'.
std::string date(const IBPP::Date& d)
{
    return wxString::Format("'%04d-%02d-%02d'", d.Year(), d.Month(), d.Day()).ToStdString();
}

// Given 2025-01-05, place "06" and race 11, the result is "202501050611".
std::string code(const IBPP::Date& d, const std::string& place, int racenum)
{
    return wxString::Format("%04d%02d%02d%s%02d", d.Year(), d.Month(), d.Day(), place, racenum).ToStdString();
}

// A race row; grade "" for none.
std::string race(const IBPP::Date& d, const std::string& place, int racenum, char stage, const std::string& grade = "",
                 const std::string& name = "", const std::string& track = "11", const std::string& youbi = "1")
{
    // A grade sets gracecode "0101" and quotes the grade, while no grade stores "0000" and a blank
    // grade. An empty name becomes NULL, kai and nichi are always 1, and every race is 1600 m.
    return "INSERT INTO race (racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,youbi,gracecode,rn_10,grade,track,"
           "kyori,shubetsu,jouken) VALUES ('" + code(d, place, racenum) + "','" + stage + "'," + date(d) + ",'" + place
           + "',1,1," + std::to_string(racenum) + ",'" + youbi + "','" + (grade.empty() ? "0000" : "0101") + "',"
           + (name.empty() ? "NULL" : "'" + name + "'") + "," + (grade.empty() ? "' '" : "'" + grade + "'") + ",'"
           + track + "',1600,'13','703')";
}

// `none`: what an empty featured-race slot holds.
std::string schedule(const IBPP::Date& d, const std::string& place, char stage, const std::string& grade = "",
                     const std::string& name = "", const std::string& none = "0000")
{
    // Only the first featured slot can hold a race: a grade gives main1_gracecode "0404" with its
    // name and grade. main2 and main3 always hold `none`, as main1 does without a grade.
    return "INSERT INTO schedule (kaisaibi,place,kai,nichi,data_kubun,youbi,main1_gracecode,main1_rn_10,main1_grade,"
           "main2_gracecode,main3_gracecode) VALUES (" + date(d) + ",'" + place + "',5,8,'" + stage + "','3','"
           + (grade.empty() ? none : "0404") + "'," + (name.empty() ? "NULL" : "'" + name + "'") + ","
           + (grade.empty() ? "NULL" : "'" + grade + "'") + ",'" + none + "','" + none + "')";
}

std::string tokubetsu(const std::string& racecode, const std::string& grade, const std::string& name,
                      const std::string& track, int kyori, int nominations)
{
    // Date, place and race number all come from the racecode: "202501110610" gives '2025-01-11',
    // place "06" and race 10, with stoi dropping any leading zero.
    const std::string d = "'" + racecode.substr(0, 4) + "-" + racecode.substr(4, 2) + "-" + racecode.substr(6, 2) + "'";
    return "INSERT INTO tokubetsu (racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,youbi,gracecode,rn_hondai,rn_10,"
           "kaizi,grade,shubetsu,kigou,juuryou_shubetsu,jouken,kyori,track,karisaku,touroku_tousuu) VALUES ('"
           + racecode + "','1'," + d + ",'" + racecode.substr(8, 2) + "',1,1," + std::to_string(std::stoi(racecode.substr(10)))
           + ",'1','0000','" + name + "','" + name + "',0,'" + grade + "','14','000','3','999'," + std::to_string(kyori)
           + ",'" + track + "',' '," + std::to_string(nominations) + ")";
}

void addRows()
{
    using namespace selectday;
    // All rows go in one batch, keyed by the selectday dates.
    jvExecute({
        // 1999: final results; two graded flat races at Tokyo, a jump G1 at Kyoto that does not count.
        race(final1999a, "05", 1, '7'),
        race(final1999a, "05", 10, '7', "C", "夏至特別"),
        race(final1999a, "05", 11, '7', "A", "安田記念"),
        race(final1999a, "08", 11, '7', "D", "京都重賞"),
        race(final1999a, "08", 12, '7', "A", "京都大障害", "51"),
        race(final1999b, "10", 11, '7', "B", "北九州記念", "11", "2"),
        race(entries1999, "05", 11, '2'),
        // A schedule row of 1999 is never read.
        schedule(IBPP::Date(1999, 8, 1), "01", '3'),
        // Coming days of the schedule.
        schedule(scheduleOnly, "06", '1', "A", "有馬記念"),
        schedule(entriesDay, "09", '2', "", "", "    "),
        race(entriesDay, "09", 1, '2'),
        race(entriesDay, "09", 2, '2'),
        schedule(cancelled, "05", '9'),
        race(localCourse, "30", 1, '7'),
        race(fourCourses, "01", 1, '7'),
        race(fourCourses, "02", 1, '7'),
        race(fourCourses, "03", 1, '7'),
        race(fourCourses, "04", 1, '7'),
        // Special entries: Hanshin has the earliest race, so it is the first column.
        tokubetsu("202501040911", "E", "障害特別", "51", 3000, 12),
        tokubetsu("202501050611", "C", "中山金杯", "11", 2000, 25),
        tokubetsu("202501050811", "C", "京都金杯", "11", 1600, 31),
        tokubetsu("202501110610", "L", "ニューイヤーＳ", "23", 1800, 18),
        tokubetsu("202501110810", "D", "淀重賞", "23", 1400, 16),
        tokubetsu("202501120611", " ", "初春特別", "11", 1200, 20),
        tokubetsu("202501120911", " ", "境界特別", "00", 1000, 9),
    });
}

}  // namespace

const SelectWorld& selectWorld()
{
    // Set once the builder finishes and kept for the rest of the process.
    static SelectWorld* made = nullptr;
    enterWorld("select", [] {
        auto* w = new SelectWorld;
        // Builds on the card world: its rows exist first, and worldYear copies its options' last
        // year.
        w->base = &cardWorld();
        w->worldYear = w->base->world.options().lastYear;
        addRows();
        made = w;
    });
    return *made;
}
