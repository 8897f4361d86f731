// Windows of one library opened from another. Window libraries never link
// each other: each registers its openers at start (the program does it in
// one place) and the others call them here. Until a window exists its opener
// does nothing.
#pragma once

#include "ibpp.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Drawer;
class MDIParentEx;
class NavigraphView;
class wxWindow;
struct NavigraphSource;

namespace opener {

// One race of a batch output: its code and its stage (data_kubun).
struct IkkatsuRace {
    std::string racecode;
    std::string dataKubun;
};
// One course of a batch output: the meeting and day that name its files, and
// its races in list order.
struct IkkatsuCourse {
    std::string place;
    int kai = 0;
    int nichi = 0;
    std::vector<IkkatsuRace> races;
};
enum class RaceCsvKind { Denma, Seiseki };
// The modal editors of the index tables.
enum class IdxEditor { KijunTime, BabaIdx, StdPaceIdx, LevelIdx, SlowPaceCheck, KyoriIdx, ClassIdx };
// The kinds of the main window's search box.
enum class SearchKind { Uma, Jockey, Trainer, Race };

using RaceCardOpener = std::function<void(MDIParentEx*, const std::string& racecode, int initialPage, bool tokubetsu)>;
using DayOpener = std::function<void(MDIParentEx*, const IBPP::Date& kaisaibi)>;
using ParentOpener = std::function<void(MDIParentEx*)>;
using CodeOpener = std::function<void(MDIParentEx*, const std::string& code)>;
using BabaIdxCalcOpener = std::function<void(MDIParentEx*, const IBPP::Date& kaisaibi, const std::string& course)>;
using IkkatsuOpener = std::function<void(wxWindow* parent, const std::vector<IkkatsuCourse>& courses, bool tokubetsu)>;
using RaceCsvWriter = std::function<std::optional<std::filesystem::path>(RaceCsvKind kind, const std::string& racecode,
                                                                         int kai, int nichi, bool tokubetsu)>;
using SlowPaceCheckOpener =
    std::function<void(wxWindow* parent, const std::string& racecode, const std::string& jouken, const std::string& grade)>;
using WindowOpener = std::function<void(wxWindow* parent)>;
using PrintDrawerMaker = std::function<Drawer*(const std::string& racecode, bool tokubetsu)>;
using NavigraphDrawerMaker = std::function<Drawer*(const NavigraphSource& source, bool tokubetsu)>;
using NavigraphPanelMaker = std::function<NavigraphView*(wxWindow* parent, bool tokubetsu)>;
using SettingsDialogOpener = std::function<bool(wxWindow* parent)>;
using SearchOpener = std::function<void(MDIParentEx*, SearchKind kind, const std::wstring& text)>;

// Race card (page 0 to 13; 13 the results page), special-entry card when tokubetsu.
void openShutsubahyouFrame(MDIParentEx* parent, const std::string& racecode, int initialPage, bool tokubetsu);
void openRaceSelectFrame(MDIParentEx* parent, const IBPP::Date& kaisaibi);
void openKaisaiSelectFrame(MDIParentEx* parent);
void openTokubetsuSelectFrame(MDIParentEx* parent);
void openUmaProfile(MDIParentEx* parent, const std::string& umacode);
void openJockeyProfile(MDIParentEx* parent, const std::string& jockeyCode);
void openTrainerProfile(MDIParentEx* parent, const std::string& trainerCode);
void openOwnerProfile(MDIParentEx* parent, const std::string& ownerCode);
void openBreederProfile(MDIParentEx* parent, const std::string& breederCode);
// The jockey and trainer lists (one of each per instance).
void openJockeyCatalog(MDIParentEx* parent);
void openTrainerCatalog(MDIParentEx* parent);
// The track-index calculation of a day and course (modeless).
void openBabaIdxCalcDialog(MDIParentEx* parent, const IBPP::Date& kaisaibi, const std::string& course);
// The race's slow-pace override (modal).
void openRaceSlowPaceCheckInputDialog(wxWindow* parent, const std::string& racecode, const std::string& jouken,
                                      const std::string& grade);
// The track-index day window (open or activate).
void openBabaIdxSelectFrame(MDIParentEx* parent);
// An index table editor (modal).
void openIdxEditor(wxWindow* parent, IdxEditor editor);
// The batch output of a day's (or the special-entry list's) courses (modal).
void openIkkatsuDialog(wxWindow* parent, const std::vector<IkkatsuCourse>& courses, bool tokubetsu);
// The race card or results CSV of one race in the csv folder, named by its
// meeting and day; the file written, none when nothing was.
std::optional<std::filesystem::path> writeRaceCsv(RaceCsvKind kind, const std::string& racecode, int kai, int nichi, bool tokubetsu);

// Page drawers and the navigraph panel of the output library; the caller
// owns a drawer, a panel belongs to its parent. nullptr until registered.
// The printed race card of a race.
Drawer* createShutsubahyouDrawer(const std::string& racecode, bool tokubetsu);
// The navigraph print page built from the card's rows (laid out at 1000 x 1400).
Drawer* createNavigraphDrawer(const NavigraphSource& source, bool tokubetsu);
NavigraphView* createNavigraphPanel(wxWindow* parent, bool tokubetsu);
// The options dialog (modal); true when the program is to restart for its
// changes (false until registered).
bool showUserSettingDialog(wxWindow* parent);
// The database optimisation: its question, then its progress window (modal).
void showDbOptimiseDialog(wxWindow* parent);
// The check-horse list window.
void openCheckUmaList(MDIParentEx* parent);
// The version check (modal; refuses with a message while it cannot run).
void openVersionUpDialog(wxWindow* parent);
// The search dialog of a kind, searching the text under 部分一致 (modal).
void openSearchDialog(MDIParentEx* parent, SearchKind kind, const std::wstring& text);

// Whether a window's opener is registered (its commands are enabled).
bool hasShutsubahyouFrame();
bool hasRaceSelectFrame();
bool hasKaisaiSelectFrame();
bool hasTokubetsuSelectFrame();
bool hasUmaProfile();
bool hasJockeyProfile();
bool hasTrainerProfile();
bool hasJockeyCatalog();
bool hasTrainerCatalog();
bool hasBabaIdxCalcDialog();
bool hasRaceSlowPaceCheckInputDialog();
bool hasBabaIdxSelectFrame();
bool hasIdxEditor(IdxEditor editor);
bool hasIkkatsuDialog();
bool hasRaceCsvWriter();
bool hasShutsubahyouDrawer();
bool hasNavigraphDrawer();
bool hasNavigraphPanel();
bool hasUserSettingDialog();
bool hasDbOptimiseDialog();
bool hasCheckUmaList();
bool hasVersionUpDialog();
bool hasSearchDialog();

void registerShutsubahyouFrame(RaceCardOpener open);
void registerRaceSelectFrame(DayOpener open);
void registerKaisaiSelectFrame(ParentOpener open);
void registerTokubetsuSelectFrame(ParentOpener open);
void registerUmaProfile(CodeOpener open);
void registerJockeyProfile(CodeOpener open);
void registerTrainerProfile(CodeOpener open);
void registerOwnerProfile(CodeOpener open);
void registerBreederProfile(CodeOpener open);
void registerJockeyCatalog(ParentOpener open);
void registerTrainerCatalog(ParentOpener open);
void registerBabaIdxCalcDialog(BabaIdxCalcOpener open);
void registerRaceSlowPaceCheckInputDialog(SlowPaceCheckOpener open);
void registerBabaIdxSelectFrame(ParentOpener open);
void registerIdxEditor(IdxEditor editor, WindowOpener open);
void registerIkkatsuDialog(IkkatsuOpener open);
void registerRaceCsvWriter(RaceCsvWriter write);
void registerShutsubahyouDrawer(PrintDrawerMaker make);
void registerNavigraphDrawer(NavigraphDrawerMaker make);
void registerNavigraphPanel(NavigraphPanelMaker make);
void registerUserSettingDialog(SettingsDialogOpener open);
void registerDbOptimiseDialog(WindowOpener open);
void registerCheckUmaList(ParentOpener open);
void registerVersionUpDialog(WindowOpener open);
void registerSearchDialog(SearchOpener open);

}  // namespace opener
