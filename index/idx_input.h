// Standard times and track indices that arrive as input files in the DAT
// folder: KT*.zip archives, KM*.kjn standard-time files and BB*.bab
// track-index files. Names match without regard to case.
//
// The two commands ask first; nothing is merged, written or moved before the
// user answers Yes. Each input is merged whole or not at all; the tables are
// then written through temporary files, published, and the inputs that were
// read move to DAT/BACKUP. An input that failed stays where it was, and the
// closing message names it.
#pragma once

#include "idx_tables.h"

#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

// "馬場指数読み込み": the BB*.bab files, oldest first. True when the tables
// read were written and published.
bool ReadBabaIdxInputFiles();
// "基準タイム読み込み": the KT*.zip, KM*.kjn and BB*.bab files; true as above.
bool importKijunTimeInputFiles();

// Bare names in the DAT folder matching KT*.zip, KM*.kjn and BB*.bab, each
// list sorted by name.
void EnumerateKijunTimeInputFiles(std::vector<std::string>& zipNames, std::vector<std::string>& kjnNames,
                                  std::vector<std::string>& babNames);
// Bare names in the DAT folder matching BB[\w-]*.bab, created first first
// (birth time, else modification time, then name).
std::vector<std::string> enumerateBabaIdxInputFiles();

// One KM*.kjn text: date lines "#yymmdd999", course lines "@cc" followed by
// exactly one CR, entry lines of fourteen digits. True when the text was read
// to its end; false at the first other line (a blank line, an invalid date,
// an entry before a date or course line, a surface or course kind other than
// 0 or 1), and `into` then holds the entries before it.
bool readKTInputFile(const std::string& text, KijunTimeTable& into);
// One BB*.bab text: QelBaba.dat lines with a key of eight digits (two-digit
// year: below 80 is 20xx). Lines that do not match are skipped; false when
// no line gave a record.
bool parseBabaIdxInputFile(const std::string& text, BabaIdxTable& into);

// What the inputs bring, on top of the published tables.
struct IdxInputTables {
    KijunTimeTable kijun;
    BabaIdxTable baba;
    // Set when an archive carried the table's file.
    std::optional<ClassIdxTable> classIdx;
    std::optional<LevelIdxTable> level;
    std::optional<SlowPaceTable> slowPace;
    std::optional<KyoriIdxTable> kyori;
    std::optional<StdPaceTable> stdPace;
};
IdxInputTables inputTablesFrom(const IdxTables& tables);

// Merges one archive of the DAT folder. Entries are used only when the name
// is a plain expected one: KM\d{2}-\d{1,2}\w?.kjn, BB[\w-]*.bab, or one of
// qelkyori.dat, qelslow.dat, qelclass.dat, qellevel.dat, qelpace.dat (parsed
// into their tables, never copied over the files). Others are left aside.
// False (with the reason) when the archive cannot be read, an entry is larger
// than 30,000,000 bytes or fails, or nothing in it could be used; `into` may
// then hold part of it.
bool mergeKijunTimeInputs(const std::string& zipName, IdxInputTables& into, wxString& reason);
