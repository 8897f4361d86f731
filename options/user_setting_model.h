// The options dialog without a display: the value a property shows, the
// master-table slots, and the save of the marked properties with its
// writers. Properties are seen by name, value type and value.
#pragma once

#include "ibpp.h"

#include <optional>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/variant.h>

// A colour as stored: red + green * 256 + blue * 65536 (read back with
// colourFromSetting).
long colourToSetting(const wxColour& colour);

// The value a setting property shows, given the value it was made with (its
// default): the stored value of its key, else that default. A flag shows
// ticked only for 1. Types other than "long", "bool" and "wxColour" keep
// their value.
wxVariant loadSettingValue(const wxString& name, const wxVariant& initial);

// The master rows of a page (its query, on the user database).
std::vector<IBPP::Row> readMasterRows(const std::string& query);
// Slot `id` shows the row whose id is `id`: its text (column 2), or empty,
// and its colour (column 3), or white.
wxString masterRowName(const std::vector<IBPP::Row>& rows, int id);
wxColour masterRowColour(const std::vector<IBPP::Row>& rows, int id);

// One marked property to save. `slotColour`: for a check-list name, the
// colour its slot shows (written with the name into a row that has none).
struct OptionValue {
    wxString name;
    wxVariant value;
    std::optional<wxColour> slotColour;
};

// The writers, by the name's prefix; false when nothing was written (a type
// that cannot be stored is told in a message). Database errors propagate.
bool saveProperty(const OptionValue& value);
void saveCheckMasterName(const OptionValue& value);
void saveCheckMasterColour(const OptionValue& value);
void saveYosouSirusiMaster(const OptionValue& value);

// Writes the values in order. A database error stops it with its text shown;
// the values written before it are listed. "UserSetting" goes to every
// instance when the save completed or anything was written.
struct OptionSaveResult {
    bool completed = false;
    std::vector<size_t> written;  // positions in `values`
};
OptionSaveResult saveOptionValues(const std::vector<OptionValue>& values);
