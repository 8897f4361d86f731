// The check-race menu: puts a race on one of the user's race lists or takes
// it off, and tells every instance ("CheckRace" with the race code).
#pragma once

#include "action_menu.h"

#include <string>

class wxWindow;

// The action behind one menu item: list id, -1 to take the race off.
class CheckRaceRightMenuHandler {
public:
    CheckRaceRightMenuHandler(std::string racecode, int id) : racecode_(std::move(racecode)), id_(id) {}
    void Run() const;

private:
    std::string racecode_;
    int id_;
};

// Writes the race's list; a database error shows its text and nothing is sent.
void setCheckRace(const std::string& racecode, int id);

// One item per named list (with a swatch of its colour), a separator and
// "チェックレース消去".
ActionMenu BuildCheckRaceMenu(const std::string& racecode);

// Pops the menu up at the mouse on `window` and runs the chosen item before
// it returns. A database error reading the lists shows its text.
void showCheckRaceMenu(wxWindow* window, const std::string& racecode);
