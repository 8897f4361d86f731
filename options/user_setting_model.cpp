/*
 * Loads and stores the options dialog's values. A setting property's value is read from the
 * user-setting store by its name and value type, and the master-table slots take their text and
 * colour from rows fetched with a page's query. saveOptionValues calls saveProperty for each value
 * in order inside runReportingDbError. saveProperty routes each value by its name's prefix to the
 * check-list or mark-table writers, or else by value type to setUserSettingLong. Colours travel as
 * one long packed by colourToSetting.
 */
#include "user_setting_model.h"

#include "db_error_report.h"
#include "dbaccess.h"
#include "ipc.h"
#include "ipc_items.h"
#include "message_service.h"
#include "setting_colours.h"
#include "text_convert.h"
#include "user_setting.h"

namespace {

// The number that follows `marker` in the name, or false.
bool idAfter(const wxString& name, const wxString& marker, long& id)
{
    // Example: name "CHECK_UMA_NAME12" with marker "NAME" gives Mid "12", so id becomes 12 and the
    // result is true. ToLong needs the whole tail to be a number, so "12a" or an empty tail gives
    // false.
    const int at = name.Find(marker);
    return at != wxNOT_FOUND && name.Mid(static_cast<size_t>(at) + marker.length()).ToLong(&id);
}

// The check-list table a name belongs to, or empty.
std::string checkMasterTable(const wxString& name)
{
    // Tested in this order, so a name containing both words maps to check_uma_master.
    if (name.Contains("UMA")) return "check_uma_master";
    if (name.Contains("RACE")) return "check_race_master";
    return {};
}

const IBPP::Row* rowWithId(const std::vector<IBPP::Row>& rows, int id)
{
    // Column 1 holds the id. The first matching row wins, so a duplicate id shows the earlier row.
    for (const IBPP::Row& r : rows)
        if (ibppGet<int>(r, 1) == id) return &r;
    return nullptr;
}

}  // namespace

long colourToSetting(const wxColour& colour)
{
    // Example: red 10, green 20, blue 30 gives 10 + 5120 + 1966080 = 1971210.
    return colour.Red() + colour.Green() * 256L + colour.Blue() * 65536L;
}


wxVariant loadSettingValue(const wxString& name, const wxVariant& initial)
{
    const wxString type = initial.GetType();
    wxVariant value = initial;
    if (type == "long") {
        value = getUserSettingLong(name, initial.GetLong());
    } else if (type == "bool") {
        // The default goes in as 1 or 0, so an absent key keeps it. A stored 2 or -1 reads as
        // unticked.
        value = getUserSettingLong(name, initial.GetBool() ? 1 : 0) == 1;
    } else if (type == "wxColour") {
        wxColour c;
        c << initial;
        wxVariant v;
        // The initial colour is packed as the default, so an absent key shows that colour
        // unchanged.
        v << colourFromSetting(getUserSettingLong(name, colourToSetting(c)));
        value = v;
    }
    // The colour branch assigned a fresh, unnamed variant, so the property's name is set on the
    // result after any branch.
    value.SetName(initial.GetName());
    return value;
}

std::vector<IBPP::Row> readMasterRows(const std::string& query) { return sqlExecute<DbId::User>(query); }

wxString masterRowName(const std::vector<IBPP::Row>& rows, int id)
{
    const IBPP::Row* r = rowWithId(rows, id);
    return r ? ibppGetWxString(*r, 2) : wxString();
}

wxColour masterRowColour(const std::vector<IBPP::Row>& rows, int id)
{
    const IBPP::Row* r = rowWithId(rows, id);
    return r ? colourFromSetting(ibppGet<int>(*r, 3)) : *wxWHITE;
}

void saveCheckMasterName(const OptionValue& v)
{
    const std::string table = checkMasterTable(v.name);
    long id = 0;
    // A name with no known table, or with no number after NAME, writes nothing, yet saveProperty
    // still returns true for it.
    if (table.empty() || !idAfter(v.name, "NAME", id)) return;
    // Creates the row for id if it is absent, otherwise replaces its name; its colour column is
    // not part of this statement.
    sqlSubmit("UPDATE OR INSERT INTO " + table + "( id , name )VALUES( ? , ? )", id, v.value.GetString());
    // A row made here gets the colour its slot shows (a row without one
    // reads as black).
    if (v.slotColour)
        sqlSubmit("UPDATE " + table + " SET color=? WHERE id=? AND color IS NULL", colourToSetting(*v.slotColour), id);
}

void saveCheckMasterColour(const OptionValue& v)
{
    const std::string table = checkMasterTable(v.name);
    long id = 0;
    if (table.empty() || !idAfter(v.name, "COLOUR", id)) return;
    wxColour c;
    c << v.value;
    sqlSubmit("UPDATE OR INSERT INTO " + table + "( id , color )VALUES( ? , ? )", id, colourToSetting(c));
}

void saveYosouSirusiMaster(const OptionValue& v)
{
    long id = 0;
    if (!idAfter(v.name, "SIRUSI", id)) return;
    // The weight is derived from the id: id 3 gets weight 3000.
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi_master( id , weight , sirusi ) VALUES( ? , ? , ? )", id, id * 1000,
              v.value.GetString());
}

bool saveProperty(const OptionValue& v)
{
    const wxString& name = v.name;
    const wxString type = v.value.GetType();
    // Prefixes are tested before value types, so a check-list or mark slot never reaches the
    // generic setting store.
    if (name.StartsWith("CHECK_UMA_COLOUR") || name.StartsWith("CHECK_RACE_COLOUR")) {
        saveCheckMasterColour(v);
    } else if (name.StartsWith("CHECK_UMA_NAME") || name.StartsWith("CHECK_RACE_NAME")) {
        saveCheckMasterName(v);
    } else if (name.StartsWith("SIRUSI")) {
        saveYosouSirusiMaster(v);
    } else if (type == "long") {
        setUserSettingLong(name, v.value.GetLong());
    } else if (type == "bool") {
        setUserSettingLong(name, v.value.GetBool() ? 1 : 0);
    } else if (type == "wxColour") {
        wxColour c;
        c << v.value;
        setUserSettingLong(name, colourToSetting(c));
    } else {
        // Any other type stops with a message and false, so its index is not added to the written
        // list.
        showMessage(u8("未対応のValueType: ") + type);
        return false;
    }
    return true;
}

OptionSaveResult saveOptionValues(const std::vector<OptionValue>& values)
{
    OptionSaveResult result;
    // A failing write ends the loop there and leaves completed false, but the indices pushed
    // before it remain in written.
    result.completed = runReportingDbError([&] {
        for (size_t i = 0; i < values.size(); ++i)
            if (saveProperty(values[i])) result.written.push_back(i);
    });
    // A partial save is also announced, because the values written before the error are already
    // stored.
    if (result.completed || !result.written.empty())
        ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kUserSetting, nullptr, 0);
    return result;
}
