/*
 * Reads a horse's check-list membership from the user database and builds a popup menu whose items
 * put the horse on a list or clear it. BuildCheckUmaMenu turns each named list into an item paired
 * with a handler by id. ShowCheckUmaMenu pops the menu up and runs the chosen handler. The handler
 * writes the row, then calls the caller's callback and the process-wide notifier that
 * setCheckUmaNotifier installs.
 */
#include "check_uma.h"

#include "action_menu.h"
#include "message_service.h"
#include "setting_colours.h"
#include "text_convert.h"
#include "dbaccess.h"

#include <wx/bitmap.h>
#include <wx/window.h>

void readCheckUmaInfo(const IBPP::Row& row, CheckUmaInfo& info)
{
    info.id = ibppGet<int>(row, 1);
    info.name = ibppGetWxString(row, 2);
    info.colour = colourFromSetting(ibppGet<long long>(row, 3));
}

bool getCheckUmaInfo(const std::string& umacode, CheckUmaInfo& info)
{
    const auto rows = sqlExecute<DbId::User>(
        "SELECT u.id,m.name,m.color FROM check_uma u INNER JOIN check_uma_master m ON u.id=m.id WHERE u.umacode=?",
        umacode);
    // Only the first row counts; with none, info is left as it was.
    if (rows.empty()) return false;
    readCheckUmaInfo(rows.front(), info);
    return true;
}

namespace {
CheckUmaNotifier& checkUmaNotifier()
{
    static CheckUmaNotifier notifier;
    return notifier;
}
}  // namespace

void setCheckUmaNotifier(CheckUmaNotifier notifier) { checkUmaNotifier() = std::move(notifier); }

namespace WindowUtil {

void CheckUmaRightMenuHandler::Run() const
{
    if (umacode_.empty() || umacode_ == "0000000000") {
        showMessage(u8("この馬は血統登録番号が設定されていないため、チェック馬を設定することができません"));
        return;
    }
    // The clear item carries -1 and deletes the row; a list id writes it.
    if (id_ <= 0)
        sqlSubmit("DELETE FROM check_uma WHERE umacode=?", umacode_);
    else
        sqlSubmit("UPDATE OR INSERT INTO check_uma( umacode , id ) VALUES( ? , ? )", umacode_, id_);
    // Reached only after the write succeeded; the callback runs before the notifier.
    if (callback_) callback_(umacode_, id_, colour_);
    // An empty notifier, before setCheckUmaNotifier, is skipped.
    if (const CheckUmaNotifier& notify = checkUmaNotifier()) notify(umacode_);
}

CheckUmaMenu BuildCheckUmaMenu(const std::string& umacode, const CheckUmaCallback& callback)
{
    CheckUmaMenu result;
    result.menu = std::make_unique<wxMenu>();
    const auto rows = sqlExecute<DbId::User>(
        "SELECT id , name , color FROM check_uma_master m WHERE name IS NOT NULL AND name<>'' ORDER BY id");
    // Ids count up from above wxID_HIGHEST in list order, with the clear item last; each build
    // restarts them.
    int nextId = wxID_HIGHEST + 1;
    for (const auto& row : rows) {
        CheckUmaInfo info;
        readCheckUmaInfo(row, info);
        const int itemId = nextId++;
        auto* item = new wxMenuItem(result.menu.get(), itemId, info.name);
        item->SetBitmap(colourSwatch(info.colour, wxSize(20, 20)));
        result.menu->Append(item);
        result.handlers.emplace(itemId, CheckUmaRightMenuHandler(umacode, info.id, info.colour, callback));
    }
    result.menu->AppendSeparator();
    const int clearId = nextId++;
    result.menu->Append(clearId, u8("チェック馬消去"));
    result.handlers.emplace(clearId, CheckUmaRightMenuHandler(umacode, -1, wxColour(), callback));
    return result;
}

void ShowCheckUmaMenu(wxWindow* window, const std::string& umacode, const CheckUmaCallback& callback)
{
    CheckUmaMenu built = BuildCheckUmaMenu(umacode, callback);
    // The choice comes back as an id; no handler is bound to the window, so
    // none outlives this showing.
    const int chosen = window->GetPopupMenuSelectionFromUser(*built.menu);
    // A dismissed menu yields wxID_NONE, which matches no handler.
    auto it = built.handlers.find(chosen);
    if (it != built.handlers.end()) it->second.Run();
}

}  // namespace WindowUtil
