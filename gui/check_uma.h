// The user's check lists of horses: a horse's membership, the two readers,
// and the popup menu that puts a horse on a list or takes it off.
#pragma once

#include "ibpp.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/menu.h>

struct CheckUmaInfo {
    int id = -1;  // -1: on no list
    wxString name;
    wxColour colour;  // invalid when on no list
};

// Columns 1 to 3 of the row: list id, list name, list colour.
void readCheckUmaInfo(const IBPP::Row& row, CheckUmaInfo& info);
// The horse's list; false (info unchanged) when it is on none.
bool getCheckUmaInfo(const std::string& umacode, CheckUmaInfo& info);

// Told after a menu item changed a horse's list, to tell the other
// instances (the shell installs the sender: installCheckUmaSender).
using CheckUmaNotifier = std::function<void(const std::string& umacode)>;
void setCheckUmaNotifier(CheckUmaNotifier notifier);

namespace WindowUtil {

// Called after the database changed: horse code, list id (-1 removal),
// list colour (invalid for removal).
using CheckUmaCallback = std::function<void(const std::string& umacode, int id, const wxColour& colour)>;

// The action behind one menu item.
class CheckUmaRightMenuHandler {
public:
    CheckUmaRightMenuHandler(std::string umacode, int id, wxColour colour, CheckUmaCallback callback)
        : umacode_(std::move(umacode)), id_(id), colour_(std::move(colour)), callback_(std::move(callback))
    {
    }
    // Writes or deletes the horse's row, calls the callback and the
    // notifier. A horse without registration number is refused
    // with a message. Database errors propagate, and nothing is sent then.
    void Run() const;
    void operator()(wxCommandEvent&) const { Run(); }
    int ListId() const { return id_; }

private:
    std::string umacode_;
    int id_;
    wxColour colour_;
    CheckUmaCallback callback_;
};

// One showing of the menu: one item per named list (with a swatch of its
// colour), a separator and "チェック馬消去", with the action of each item.
struct CheckUmaMenu {
    std::unique_ptr<wxMenu> menu;
    std::map<int, CheckUmaRightMenuHandler> handlers;  // by item id
};
CheckUmaMenu BuildCheckUmaMenu(const std::string& umacode, const CheckUmaCallback& callback = {});

// Pops the menu up at the mouse on `window` and runs the chosen item's action
// before it returns. Nothing stays bound to the window afterwards.
void ShowCheckUmaMenu(wxWindow* window, const std::string& umacode, const CheckUmaCallback& callback = {});

}  // namespace WindowUtil
