// The takeover of the predecessor product's data (ケルヴォ2005) from its
// installation folder: its index files, its comment archives and the user
// data of its twelve steps. No display; the main window's commands call
// these and show their reports.
#pragma once

#include <string>

// The predecessor's default folder: $WINEPREFIX/drive_c/KVRO2005, else
// ~/.wine/drive_c/KVRO2005 (the levels below the prefix found without
// regard to case, as spelled when missing).
std::string defaultPredecessorFolder();
// Whether `folder` is a folder holding KVRO.EXE (in any case).
bool holdsPredecessor(const std::string& folder);

// Copies the seven index files of the folder's DAT into the program's DAT
// folder, each through a temporary file renamed over the target; true when
// all seven were copied, else the report names each one that was not.
bool migrateSpeedIdxFiles(const std::string& folder, std::string& report);
// Copies the comment archives vx3_[lm]b<6 digits>.lzh (any case) of the
// folder's VXDATA/BACKUP into the program's VXDATA folder (lower-case
// names); true when at least one was copied. The report holds the summary.
bool migrateVuxArchives(const std::string& folder, std::string& report);
// Runs the twelve steps in order, every one whatever the others returned;
// `report` receives the joined report, one line per step. True when every
// step returned true.
bool migrateUserData(const std::string& folder, std::string& report);

// The steps, each with the folder and the step report it replaces; true
// when its data was taken over without failure.
bool migrateCheckUmaMaster(const std::string& folder, std::string& report);
bool migrateCheckRaceMaster(const std::string& folder, std::string& report);
bool migrateCheckUma(const std::string& folder, std::string& report);
bool migrateCheckRace(const std::string& folder, std::string& report);
bool migrateUmaMemo(const std::string& folder, std::string& report);
bool migrateJockeyMemo(const std::string& folder, std::string& report);
bool migrateTrainerMemo(const std::string& folder, std::string& report);
bool migrateRaceMemo(const std::string& folder, std::string& report);
bool migrateSeisekiMemo(const std::string& folder, std::string& report);
bool migrateYosouMemo(const std::string& folder, std::string& report);
bool migrateYosouSirusi(const std::string& folder, std::string& report);
bool migrateSlowPaceCheck(const std::string& folder, std::string& report);
