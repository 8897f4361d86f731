#include "window_openers.h"

#include "openers.h"
#include "race_card_frame.h"

void registerWindowOpeners()
{
    opener::registerShutsubahyouFrame([](MDIParentEx* parent, const std::string& racecode, int page, bool tokubetsu) {
        openShutsubahyouFrame(parent, racecode, page, tokubetsu);
    });
}
