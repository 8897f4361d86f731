/*
 * Fills the opener registry: each opener::register call gets a callable that either forwards its
 * arguments to a concrete frame, profile, catalog or dialog function, or builds a drawer or panel
 * and returns it. Most of the lambdas only adapt one signature to another. A few pass a result
 * back: the settings dialog, the CSV writer and the drawer and panel makers. The index-table
 * editors are registered under their opener::IdxEditor keys, each with its own showIdxTableEditor
 * instance. The two ikkatsuDrawerMakers entries are assigned separately and return drawers built
 * from a racecode alone.
 */
#include "window_openers.h"

#include "check_uma_list_frame.h"
#include "baba_idx_calc_dialog.h"
#include "baba_idx_select_frame.h"
#include "idx_table_editor_dialog.h"
#include "kijun_time_input_dialog.h"
#include "baba_idx_input_dialog.h"
#include "race_slow_pace_dialog.h"

#include "ikkatsu_dialog.h"
#include "ikkatsu_model.h"
#include "catalog.h"
#include "kaisai_select_frame.h"
#include "person_profile.h"
#include "race_csv_file.h"
#include "navigraph_drawer.h"
#include "navigraph_panel.h"
#include "openers.h"
#include "race_card_frame.h"
#include "shutsubahyou_drawer.h"
#include "tokubetsu_select_frame.h"
#include "user_setting_dialog.h"
#include "version_up_dialog.h"
#include "db_optimise_dialog.h"
#include "uma_profile_frame.h"
#include "race_select_frame.h"
#include "search.h"

void registerWindowOpeners()
{
    // The racecode, page number and tokubetsu flag reach openShutsubahyouFrame unchanged.
    opener::registerShutsubahyouFrame([](MDIParentEx* parent, const std::string& racecode, int page, bool tokubetsu) {
        openShutsubahyouFrame(parent, racecode, page, tokubetsu);
    });
    opener::registerJockeyProfile([](MDIParentEx* parent, const std::string& code) { openJockeyProfile(parent, code); });
    opener::registerTrainerProfile([](MDIParentEx* parent, const std::string& code) { openTrainerProfile(parent, code); });
    opener::registerOwnerProfile([](MDIParentEx* parent, const std::string& code) { openOwnerProfile(parent, code); });
    opener::registerBreederProfile([](MDIParentEx* parent, const std::string& code) { openBreederProfile(parent, code); });
    opener::registerJockeyCatalog([](MDIParentEx* parent) { openJockeyCatalog(parent); });
    opener::registerTrainerCatalog([](MDIParentEx* parent) { openTrainerCatalog(parent); });
    opener::registerKaisaiSelectFrame([](MDIParentEx* parent) { openKaisaiSelectFrame(parent); });
    opener::registerTokubetsuSelectFrame([](MDIParentEx* parent) { openTokubetsuSelectFrame(parent); });
    opener::registerRaceSelectFrame(
        [](MDIParentEx* parent, const IBPP::Date& kaisaibi) { openRaceSelectFrame(parent, kaisaibi); });
    opener::registerUmaProfile([](MDIParentEx* parent, const std::string& umacode) { openUmaProfile(parent, umacode); });
    opener::registerBabaIdxSelectFrame([](MDIParentEx* parent) { openBabaIdxSelectFrame(parent); });
    opener::registerBabaIdxCalcDialog([](MDIParentEx* parent, const IBPP::Date& kaisaibi, const std::string& course) {
        showBabaIdxCalcDialog(parent, kaisaibi, course);
    });
    // Each IdxEditor key gets showIdxTableEditor instantiated with its own input dialog type,
    // passed as a plain function rather than a lambda, so a new table kind needs its key and
    // dialog type paired in this block.
    opener::registerIdxEditor(opener::IdxEditor::ClassIdx, showIdxTableEditor<ClassIdxInputDialog>);
    opener::registerIdxEditor(opener::IdxEditor::LevelIdx, showIdxTableEditor<LevelIdxInputDialog>);
    opener::registerIdxEditor(opener::IdxEditor::SlowPaceCheck, showIdxTableEditor<SlowPaceCheckInputDialog>);
    opener::registerIdxEditor(opener::IdxEditor::KyoriIdx, showIdxTableEditor<KyoriIdxInputDialog>);
    opener::registerIdxEditor(opener::IdxEditor::StdPaceIdx, showIdxTableEditor<StdPaceIdxInputDialog>);
    opener::registerIdxEditor(opener::IdxEditor::KijunTime, showIdxTableEditor<KijunTimeInputDialog>);
    opener::registerIdxEditor(opener::IdxEditor::BabaIdx, showIdxTableEditor<BabaIdxInputDialog>);
    opener::registerRaceSlowPaceCheckInputDialog(
        [](wxWindow* parent, const std::string& racecode, const std::string& jouken, const std::string& grade) {
            showRaceSlowPaceCheckInputDialog(parent, racecode, jouken, grade);
        });
    opener::registerIkkatsuDialog(
        [](wxWindow* parent, const std::vector<opener::IkkatsuCourse>& courses, bool tokubetsu) {
            showIkkatsuDialog(parent, courses, tokubetsu);
        });
    // Unlike the window openers, this one returns whatever writeRaceCsvFile returns, so the caller
    // sees the writer's outcome.
    opener::registerRaceCsvWriter([](opener::RaceCsvKind kind, const std::string& racecode, int kai, int nichi,
                                     bool tokubetsu) { return writeRaceCsvFile(kind, racecode, kai, nichi, tokubetsu); });
    // The drawer is made with new and returned as a raw Drawer pointer; nothing here keeps a hold
    // of it.
    opener::registerShutsubahyouDrawer(
        [](const std::string& racecode, bool tokubetsu) -> Drawer* { return new ShutsubahyouDrawer(racecode, tokubetsu); });
    // The interactive navigraph drawer is filled from the given NavigraphSource first and then
    // laid out at 1000 by 1400, so it comes back ready to draw.
    opener::registerNavigraphDrawer([](const NavigraphSource& source, bool tokubetsu) -> Drawer* {
        auto* drawer = new NavigraphDrawer(tokubetsu, true);
        drawer->BuildNavigraphData(source);
        drawer->Layout(wxSize(1000, 1400));
        return drawer;
    });
    // The panel is created as a child of parent and handed back through its NavigraphView
    // interface.
    opener::registerNavigraphPanel([](wxWindow* parent, bool tokubetsu) -> NavigraphView* {
        return new NavigraphDrawingPanel(parent, wxID_ANY, tokubetsu);
    });
    opener::registerUserSettingDialog([](wxWindow* parent) { return showUserSettingDialog(parent); });
    opener::registerDbOptimiseDialog([](wxWindow* parent) { showDbOptimiseDialog(parent); });
    opener::registerCheckUmaList([](MDIParentEx* parent) { openCheckUmaListFrame(parent); });
    opener::registerVersionUpDialog([](wxWindow* parent) { showVersionUpDialog(parent); });
    opener::registerSearchDialog([](MDIParentEx* parent, opener::SearchKind kind, const std::wstring& text) {
        // The search text arrives as std::wstring and is wrapped in a wxString for the dialog.
        showSearchDialog(parent, kind, wxString(text));
    });
    // The batch printout makes each race's drawers with their own reads.
    ikkatsuDrawerMakers().denma = [](const std::string& racecode, bool tokubetsu) -> std::unique_ptr<Drawer> {
        // These makers return std::unique_ptr, so the batch code owns each drawer, unlike the raw
        // pointers of the registered drawer openers.
        return std::make_unique<ShutsubahyouDrawer>(racecode, tokubetsu);
    };
    ikkatsuDrawerMakers().navigraph = [](const std::string& racecode, bool tokubetsu) -> std::unique_ptr<Drawer> {
        // No NavigraphSource is given here: only racecode is set before Layout, at the same 1000
        // by 1400 size as the registered navigraph drawer.
        auto drawer = std::make_unique<NavigraphDrawer>(tokubetsu, true);
        drawer->racecode = racecode;
        drawer->Layout(wxSize(1000, 1400));
        return drawer;
    };
}
