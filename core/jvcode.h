// The cd_ code tables of the JV database, held in memory, and their lookups.
//
// Threading: loadJVCodeTable (and clearJVCodeTables) write the process-wide
// maps without a lock. Call them before any thread that looks codes up is
// started (start-up does so before the first window or worker exists); the
// thread start orders the writes before every later read, so the lookups
// themselves need no lock and may run on any thread afterwards.
#pragma once

#include "ibpp.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Tables with a text key and only names (place, youbi, grade, jouken,
// shubetsu, juryou, condition, weather, ijou, chakusa, hinshu, horse_sex,
// keiro, touzai, sikaku, minarai). Names a table does not have stay empty.
struct JVCodeRecord {
    std::string code;
    std::wstring name1;
    std::wstring name2;
    std::wstring name3;
    std::wstring name4;
    std::wstring name5;
    std::wstring name6;
};

// cd_racekigou.
struct JVCodeRaceKigouRecord {
    std::string code;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    std::wstring name1;
    std::wstring name2;
};

// cd_umakigou.
struct JVCodeUmaKigouRecord {
    std::string code;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    bool flag4 = false;
    std::wstring name1;
    std::wstring name2;
};

// cd_track. track_category: 1 turf, 2 dirt, 10 jump; uchi_soto 2 is the
// outer course.
struct JVCodeTrackRecord {
    std::string code;
    int32_t track_category = 0;
    int32_t mawari = 0;
    int32_t uchi_soto = 0;
    std::wstring name1;
    std::wstring name2;
    std::wstring name3;
    std::wstring name4;
    std::wstring name5;
};

// Integer-keyed tables: cd_track_category, cd_mawari, cd_uchi_soto (name1)
// and cd_sikibetsu (name1, name2).
struct JVCodeIntRecord {
    int32_t code = 0;
    std::wstring name1;
    std::wstring name2;
};

// Reads all 23 tables on the given open connection and started transaction.
// A later row with the same key replaces the earlier one; nothing is cleared
// first. A database error stops the load and is rethrown (IBPP::Exception):
// the tables read before keep their rows, the one being read keeps the rows
// stored so far, later ones stay as they were.
void loadJVCodeTable(IBPP::Database db, IBPP::Transaction tr);

// Empties every table; for tests.
void clearJVCodeTables();

// A code that a table lacks gives a record with that code and empty names.
// The argument is matched as given, byte for byte.
JVCodeRecord getJVCodePlace(const std::string& code);
JVCodeRecord getJVCodeYoubi(const std::string& code);
JVCodeRecord getJVCodeGrade(const std::string& code);
// From race date "20190601" on (eight digits, compared as text), the old
// prize-money classes 005-007, 010-012 and 016-020 read as the win classes.
JVCodeRecord getJVCodeJouken(const std::string& code, const std::string& raceDate);
JVCodeRecord getJVCodeShubetsu(const std::string& code);
JVCodeRaceKigouRecord getJVCodeRaceKigou(const std::string& code);
JVCodeRecord getJVCodeJuryou(const std::string& code);
JVCodeTrackRecord getJVCodeTrack(const std::string& code);
JVCodeRecord getJVCodeCondition(const std::string& code);
JVCodeRecord getJVCodeWeather(const std::string& code);
JVCodeRecord getJVCodeIjou(const std::string& code);
// Trailing white space of the code is removed before the search (margin
// fields are blank padded); the empty record carries the trimmed code.
JVCodeRecord getJVCodeChakusa(const std::string& code);
JVCodeRecord getJVCodeHorseSex(const std::string& code);
JVCodeRecord getJVCodeKeiro(const std::string& code);
JVCodeUmaKigouRecord getJVCodeUmaKigou(const std::string& code);
JVCodeRecord getJVCodeTouzai(const std::string& code);
JVCodeRecord getJVCodeSikaku(const std::string& code);
JVCodeRecord getJVCodeMinarai(const std::string& code);
JVCodeRecord getJVCodeMinarai(int code);

// Inspection of the tables that have no lookup of their own, and of row
// counts, for checks and tests. `table` is the table name ("cd_mawari").
// An unknown table counts 0 rows / gives the empty record.
std::size_t countJVCodeRows(std::string_view table);
JVCodeIntRecord findJVCodeIntRecord(std::string_view table, int32_t code);
JVCodeRecord findJVCodeHinshu(const std::string& code);

// Removes trailing ASCII white space (space, tab, line ends).
std::string trimJVCode(std::string code);
