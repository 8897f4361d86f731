/*
 * Builds the check-race popup from the user database's named lists and runs the chosen item. After
 * a successful write, it pokes "CheckRace" with the race code to every instance.
 */
#include "check_race_menu.h"

#include "check_race.h"
#include "db_error_report.h"
#include "dbaccess.h"
#include "ipc.h"
#include "ipc_items.h"
#include "setting_colours.h"
#include "text_convert.h"

#include <wx/window.h>

void setCheckRace(const std::string& racecode, int id)
{
    if (!runReportingDbError([&] { writeCheckRace(racecode, id); })) return;
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kCheckRace, racecode.data(), racecode.size());
}

void CheckRaceRightMenuHandler::Run() const { setCheckRace(racecode_, id_); }

ActionMenu BuildCheckRaceMenu(const std::string& racecode)
{
    ActionMenu out;
    out.menu = std::make_unique<wxMenu>();
    // Ids run from wxID_HIGHEST + 1 in list-id order, and the clear item takes the next one;
    // handlers are looked up by these ids.
    int nextId = wxID_HIGHEST + 1;
    for (const IBPP::Row& r : sqlExecute<DbId::User>(
             "SELECT id , name , color FROM check_race_master m WHERE name IS NOT NULL AND name<>'' ORDER BY id")) {
        const int itemId = nextId++;
        auto* item = new wxMenuItem(out.menu.get(), itemId, ibppGetWxString(r, 2));
        item->SetBitmap(colourSwatch(colourFromSetting(ibppGet<long long>(r, 3)), wxSize(20, 20)));
        out.menu->Append(item);
        // Each handler keeps its own copy of the race code and list id.
        out.handlers.emplace(itemId, [h = CheckRaceRightMenuHandler(racecode, ibppGet<int>(r, 1))] { h.Run(); });
    }
    out.menu->AppendSeparator();
    const int clearId = nextId++;
    out.menu->Append(clearId, u8("チェックレース消去"));
    out.handlers.emplace(clearId, [h = CheckRaceRightMenuHandler(racecode, -1)] { h.Run(); });
    return out;
}

void showCheckRaceMenu(wxWindow* window, const std::string& racecode)
{
    runReportingDbError([&] {
        ActionMenu built = BuildCheckRaceMenu(racecode);
        // Dismissing the menu passes wxID_NONE to Run.
        built.Run(window->GetPopupMenuSelectionFromUser(*built.menu));
    });
}
