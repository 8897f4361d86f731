#include "window_openers.h"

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
#include "race_select_frame.h"

void registerWindowOpeners()
{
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
    opener::registerIkkatsuDialog(
        [](wxWindow* parent, const std::vector<opener::IkkatsuCourse>& courses, bool tokubetsu) {
            showIkkatsuDialog(parent, courses, tokubetsu);
        });
    opener::registerRaceCsvWriter([](opener::RaceCsvKind kind, const std::string& racecode, int kai, int nichi,
                                     bool tokubetsu) { return writeRaceCsvFile(kind, racecode, kai, nichi, tokubetsu); });
    opener::registerShutsubahyouDrawer(
        [](const std::string& racecode, bool tokubetsu) -> Drawer* { return new ShutsubahyouDrawer(racecode, tokubetsu); });
    opener::registerNavigraphDrawer([](const NavigraphSource& source, bool tokubetsu) -> Drawer* {
        auto* drawer = new NavigraphDrawer(tokubetsu, true);
        drawer->BuildNavigraphData(source);
        drawer->Layout(wxSize(1000, 1400));
        return drawer;
    });
    opener::registerNavigraphPanel([](wxWindow* parent, bool tokubetsu) -> NavigraphView* {
        return new NavigraphDrawingPanel(parent, wxID_ANY, tokubetsu);
    });
    // The batch printout makes each race's drawers with their own reads.
    ikkatsuDrawerMakers().denma = [](const std::string& racecode, bool tokubetsu) -> std::unique_ptr<Drawer> {
        return std::make_unique<ShutsubahyouDrawer>(racecode, tokubetsu);
    };
    ikkatsuDrawerMakers().navigraph = [](const std::string& racecode, bool tokubetsu) -> std::unique_ptr<Drawer> {
        auto drawer = std::make_unique<NavigraphDrawer>(tokubetsu, true);
        drawer->racecode = racecode;
        drawer->Layout(wxSize(1000, 1400));
        return drawer;
    };
}
