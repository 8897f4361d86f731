// The takeover of the predecessor product's data (ケルヴォ2005) from its
// installation folder: its index files, its comment archives and the user
// data of its twelve steps. No display; the main window's commands call
// these and show their reports.
#pragma once

#include <string>
#include <vector>

// The predecessor's default folder: $WINEPREFIX/drive_c/KVRO2005, else
// ~/.wine/drive_c/KVRO2005 (the levels below the prefix found without
// regard to case, as spelled when missing).
std::string defaultPredecessorFolder();
// Whether `folder` is a folder holding KVRO.EXE (in any case).
bool holdsPredecessor(const std::string& folder);

// What the takeover of the index files did.
struct SpeedIdxTakeover {
    // The labels of the files taken, in order: those replaced and those that
    // were already the same as the program's own.
    std::vector<std::string> taken;
    std::vector<std::string> replaced;
    std::vector<std::string> identical;
    // Why files were not taken, empty when all seven were: a line for each
    // file missing or refused for what it holds; the files refused for a
    // folder's fault listed together, the folder on a line of its own.
    std::string report;
    // What the user should know of the files replaced: lines their reader
    // passes over, and a file that holds less than the one it replaced.
    std::string notes;
    // Where the program's files that were replaced are kept for the user to
    // put back; empty when it keeps none (it is then removed).
    std::string keptFolder;

    bool complete() const { return report.empty(); }
    // The running instances hold the old tables of the files replaced.
    bool changed() const { return !replaced.empty(); }
    // The text of the box that ends the command.
    std::string message() const;
};

// Takes over the seven index files of the folder's DAT into the program's
// DAT folder. Each is read first as the program reads its own; one that is
// missing or shows damage (see checkIdxFile) leaves the program's file as
// it is. The program's files that are replaced are first copied into a
// folder of their own under DAT, which goes again when it keeps no copy;
// the copies, the folder and its name in DAT are synced before any file is
// replaced, and each file goes through a temporary file renamed over the
// target. A file the same as the program's own is left as it is.
SpeedIdxTakeover migrateSpeedIdxFiles(const std::string& folder);
// Removes what a takeover killed in its work left: the temporary copies of
// the index files in DAT and in the folders that keep replaced files, and
// such a folder that then holds nothing. Temporary files of a process that
// still runs stay. The takeover calls it first; the start calls it too.
void clearTakeoverLeftovers();
// Copies the comment archives vx3_[lm]b<6 digits>.lzh (any case) of the
// folder's VXDATA/BACKUP into the program's VXDATA folder (lower-case
// names); true when at least one was copied. The report holds the summary
// and names each archive that could not be copied, and why; a named pipe
// or a device of an archive's name is refused without waiting on it.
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
