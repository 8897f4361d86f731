/*
 * Keeps one slot per cross-library window or maker in a single registry, filled by the register
 * functions and read by the rest. Each open function forwards its arguments to the slot's callable
 * when one is set and otherwise returns without effect. The create functions return nullptr
 * instead, and the two functions with results return their empty answer. The has functions only
 * test whether a slot holds a callable. A register call replaces what the slot held, so the last
 * registration wins.
 */
#include "openers.h"

#include <map>

namespace opener {
namespace {

// Each member is empty until registered, and an empty std::function is what every open, create and
// has function below treats as absent. Index editors share one map, so an editor with no key and
// one whose key holds an empty function both count as unregistered.
struct Registry {
    RaceCardOpener shutsubahyou;
    DayOpener raceSelect;
    ParentOpener kaisaiSelect, tokubetsuSelect;
    CodeOpener uma, jockey, trainer, owner, breeder;
    ParentOpener jockeyCatalog, trainerCatalog;
    BabaIdxCalcOpener babaIdxCalc;
    SlowPaceCheckOpener slowPaceCheck;
    ParentOpener babaIdxSelect;
    std::map<IdxEditor, WindowOpener> idxEditors;
    IkkatsuOpener ikkatsu;
    RaceCsvWriter raceCsv;
    PrintDrawerMaker shutsubahyouDrawer;
    NavigraphDrawerMaker navigraphDrawer;
    NavigraphPanelMaker navigraphPanel;
    SettingsDialogOpener userSetting;
    WindowOpener dbOptimise;
    ParentOpener checkUmaList;
    WindowOpener versionUp;
    SearchOpener search;
};

// A function-local static is built on first use, so a register call made during another file's
// static initialisation still finds it constructed.
Registry& registry()
{
    static Registry r;
    return r;
}

// Calls f only when it holds a target, forwarding the arguments unchanged. Any result is dropped,
// which is why writeRaceCsv and showUserSettingDialog test their slot by hand.
template <class F, class... Args>
void call(const F& f, Args&&... args)
{
    if (f) f(std::forward<Args>(args)...);
}

// The return type is taken from f's own call, and an empty f yields nullptr, so this suits only
// makers that return pointers, such as the drawer and panel makers.
template <class F, class... Args>
auto make(const F& f, Args&&... args) -> decltype(f(std::forward<Args>(args)...))
{
    return f ? f(std::forward<Args>(args)...) : nullptr;
}

}  // namespace

void openShutsubahyouFrame(MDIParentEx* parent, const std::string& racecode, int initialPage, bool tokubetsu)
{
    call(registry().shutsubahyou, parent, racecode, initialPage, tokubetsu);
}
// Each of these forwards its arguments to the registered opener; with none registered the call
// does nothing.
void openRaceSelectFrame(MDIParentEx* parent, const IBPP::Date& kaisaibi) { call(registry().raceSelect, parent, kaisaibi); }
void openKaisaiSelectFrame(MDIParentEx* parent) { call(registry().kaisaiSelect, parent); }
void openTokubetsuSelectFrame(MDIParentEx* parent) { call(registry().tokubetsuSelect, parent); }
void openUmaProfile(MDIParentEx* parent, const std::string& umacode) { call(registry().uma, parent, umacode); }
void openJockeyProfile(MDIParentEx* parent, const std::string& code) { call(registry().jockey, parent, code); }
void openTrainerProfile(MDIParentEx* parent, const std::string& code) { call(registry().trainer, parent, code); }
void openOwnerProfile(MDIParentEx* parent, const std::string& code) { call(registry().owner, parent, code); }
void openBreederProfile(MDIParentEx* parent, const std::string& code) { call(registry().breeder, parent, code); }
void openBabaIdxSelectFrame(MDIParentEx* parent) { call(registry().babaIdxSelect, parent); }
void openIdxEditor(wxWindow* parent, IdxEditor editor)
{
    // find, not operator[], so asking for an unregistered editor leaves the map unchanged instead
    // of inserting an empty entry.
    auto it = registry().idxEditors.find(editor);
    if (it != registry().idxEditors.end()) call(it->second, parent);
}
void openJockeyCatalog(MDIParentEx* parent) { call(registry().jockeyCatalog, parent); }
void openTrainerCatalog(MDIParentEx* parent) { call(registry().trainerCatalog, parent); }
void openBabaIdxCalcDialog(MDIParentEx* parent, const IBPP::Date& kaisaibi, const std::string& course)
{
    call(registry().babaIdxCalc, parent, kaisaibi, course);
}
void openRaceSlowPaceCheckInputDialog(wxWindow* parent, const std::string& racecode, const std::string& jouken,
                                      const std::string& grade)
{
    call(registry().slowPaceCheck, parent, racecode, jouken, grade);
}

void openIkkatsuDialog(wxWindow* parent, const std::vector<IkkatsuCourse>& courses, bool tokubetsu)
{
    call(registry().ikkatsu, parent, courses, tokubetsu);
}
std::optional<std::filesystem::path> writeRaceCsv(RaceCsvKind kind, const std::string& racecode, int kai, int nichi,
                                                  bool tokubetsu)
{
    // Without the writer nothing was written.
    if (!registry().raceCsv) return std::nullopt;
    // Whatever the writer returns passes through, so a registered writer may also report nullopt
    // when it wrote nothing.
    return registry().raceCsv(kind, racecode, kai, nichi, tokubetsu);
}
Drawer* createShutsubahyouDrawer(const std::string& racecode, bool tokubetsu)
{
    // With no maker registered this gives nullptr without building anything, so callers must test
    // the pointer before drawing.
    return make(registry().shutsubahyouDrawer, racecode, tokubetsu);
}
Drawer* createNavigraphDrawer(const NavigraphSource& source, bool tokubetsu)
{
    return make(registry().navigraphDrawer, source, tokubetsu);
}
NavigraphView* createNavigraphPanel(wxWindow* parent, bool tokubetsu)
{
    return make(registry().navigraphPanel, parent, tokubetsu);
}

bool showUserSettingDialog(wxWindow* parent)
{
    // The && short-circuits: an empty slot gives false without a call; otherwise the dialog's own
    // answer is returned.
    return registry().userSetting && registry().userSetting(parent);
}
void showDbOptimiseDialog(wxWindow* parent) { call(registry().dbOptimise, parent); }
void openCheckUmaList(MDIParentEx* parent) { call(registry().checkUmaList, parent); }
void openVersionUpDialog(wxWindow* parent) { call(registry().versionUp, parent); }
void openSearchDialog(MDIParentEx* parent, SearchKind kind, const std::wstring& text)
{
    call(registry().search, parent, kind, text);
}

// Converting a std::function to bool only tests whether it holds a target; nothing is called.
bool hasShutsubahyouFrame() { return static_cast<bool>(registry().shutsubahyou); }
bool hasRaceSelectFrame() { return static_cast<bool>(registry().raceSelect); }
bool hasKaisaiSelectFrame() { return static_cast<bool>(registry().kaisaiSelect); }
bool hasTokubetsuSelectFrame() { return static_cast<bool>(registry().tokubetsuSelect); }
bool hasUmaProfile() { return static_cast<bool>(registry().uma); }
bool hasJockeyProfile() { return static_cast<bool>(registry().jockey); }
bool hasTrainerProfile() { return static_cast<bool>(registry().trainer); }
bool hasJockeyCatalog() { return static_cast<bool>(registry().jockeyCatalog); }
bool hasTrainerCatalog() { return static_cast<bool>(registry().trainerCatalog); }
bool hasBabaIdxCalcDialog() { return static_cast<bool>(registry().babaIdxCalc); }
bool hasRaceSlowPaceCheckInputDialog() { return static_cast<bool>(registry().slowPaceCheck); }
bool hasBabaIdxSelectFrame() { return static_cast<bool>(registry().babaIdxSelect); }
bool hasIdxEditor(IdxEditor editor)
{
    auto it = registry().idxEditors.find(editor);
    // Both tests are needed: the key may be absent, or present with an empty function left by
    // registering one.
    return it != registry().idxEditors.end() && it->second;
}
bool hasIkkatsuDialog() { return static_cast<bool>(registry().ikkatsu); }
bool hasRaceCsvWriter() { return static_cast<bool>(registry().raceCsv); }
bool hasShutsubahyouDrawer() { return static_cast<bool>(registry().shutsubahyouDrawer); }
bool hasNavigraphDrawer() { return static_cast<bool>(registry().navigraphDrawer); }
bool hasNavigraphPanel() { return static_cast<bool>(registry().navigraphPanel); }
bool hasUserSettingDialog() { return static_cast<bool>(registry().userSetting); }
bool hasDbOptimiseDialog() { return static_cast<bool>(registry().dbOptimise); }
bool hasCheckUmaList() { return static_cast<bool>(registry().checkUmaList); }
bool hasVersionUpDialog() { return static_cast<bool>(registry().versionUp); }
bool hasSearchDialog() { return static_cast<bool>(registry().search); }

// Moving in an empty function clears the slot again, after which the matching has function returns
// false and the opener does nothing.
void registerShutsubahyouFrame(RaceCardOpener open) { registry().shutsubahyou = std::move(open); }
void registerRaceSelectFrame(DayOpener open) { registry().raceSelect = std::move(open); }
void registerKaisaiSelectFrame(ParentOpener open) { registry().kaisaiSelect = std::move(open); }
void registerTokubetsuSelectFrame(ParentOpener open) { registry().tokubetsuSelect = std::move(open); }
void registerUmaProfile(CodeOpener open) { registry().uma = std::move(open); }
void registerJockeyProfile(CodeOpener open) { registry().jockey = std::move(open); }
void registerTrainerProfile(CodeOpener open) { registry().trainer = std::move(open); }
void registerOwnerProfile(CodeOpener open) { registry().owner = std::move(open); }
void registerBreederProfile(CodeOpener open) { registry().breeder = std::move(open); }
void registerJockeyCatalog(ParentOpener open) { registry().jockeyCatalog = std::move(open); }
void registerTrainerCatalog(ParentOpener open) { registry().trainerCatalog = std::move(open); }
void registerBabaIdxCalcDialog(BabaIdxCalcOpener open) { registry().babaIdxCalc = std::move(open); }
void registerRaceSlowPaceCheckInputDialog(SlowPaceCheckOpener open) { registry().slowPaceCheck = std::move(open); }
void registerBabaIdxSelectFrame(ParentOpener open) { registry().babaIdxSelect = std::move(open); }
// operator[] creates the editor's entry on first registration and overwrites it on later ones.
void registerIdxEditor(IdxEditor editor, WindowOpener open) { registry().idxEditors[editor] = std::move(open); }
void registerIkkatsuDialog(IkkatsuOpener open) { registry().ikkatsu = std::move(open); }
void registerRaceCsvWriter(RaceCsvWriter write) { registry().raceCsv = std::move(write); }
void registerShutsubahyouDrawer(PrintDrawerMaker make) { registry().shutsubahyouDrawer = std::move(make); }
void registerNavigraphDrawer(NavigraphDrawerMaker make) { registry().navigraphDrawer = std::move(make); }
void registerNavigraphPanel(NavigraphPanelMaker make) { registry().navigraphPanel = std::move(make); }
void registerUserSettingDialog(SettingsDialogOpener open) { registry().userSetting = std::move(open); }
void registerDbOptimiseDialog(WindowOpener open) { registry().dbOptimise = std::move(open); }
void registerCheckUmaList(ParentOpener open) { registry().checkUmaList = std::move(open); }
void registerVersionUpDialog(WindowOpener open) { registry().versionUp = std::move(open); }
void registerSearchDialog(SearchOpener open) { registry().search = std::move(open); }

}  // namespace opener
