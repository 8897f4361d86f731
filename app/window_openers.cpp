#include "window_openers.h"

#include "ikkatsu_dialog.h"
#include "kaisai_select_frame.h"
#include "race_csv_file.h"
#include "openers.h"
#include "race_card_frame.h"
#include "tokubetsu_select_frame.h"
#include "race_select_frame.h"

void registerWindowOpeners()
{
    opener::registerShutsubahyouFrame([](MDIParentEx* parent, const std::string& racecode, int page, bool tokubetsu) {
        openShutsubahyouFrame(parent, racecode, page, tokubetsu);
    });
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
}
