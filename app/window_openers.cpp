#include "window_openers.h"

#include "openers.h"
#include "race_card_frame.h"
#include "race_select_frame.h"

void registerWindowOpeners()
{
    opener::registerShutsubahyouFrame([](MDIParentEx* parent, const std::string& racecode, int page, bool tokubetsu) {
        openShutsubahyouFrame(parent, racecode, page, tokubetsu);
    });
    opener::registerRaceSelectFrame(
        [](MDIParentEx* parent, const IBPP::Date& kaisaibi) { openRaceSelectFrame(parent, kaisaibi); });
}
