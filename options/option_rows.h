// The settings the options dialog edits, as one table: page by page, the
// categories and setting rows in the order they are shown, and the three
// pages whose slots are rows of the master tables. The dialog builds its
// pages from here; load, validation and save read it without a display.
#pragma once

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

enum class OptionKind { Category, Flag, Integer, Choice, Colour };

struct OptionRow {
    OptionKind kind = OptionKind::Category;
    std::string key;    // the setting key and property name; empty for a category
    std::string label;  // UTF-8
    long def = 0;       // flag 1/0, integer, choice position, colour 0x00BBGGRR
    std::vector<std::string> choices;
    // What an edit may set; outside it the edit is refused with the message.
    // A setting is read as an int: no integer goes beyond that.
    long min = INT_MIN;
    long max = INT_MAX;
    const char* message = nullptr;
};

// The nine pages in the order of the tree.
const std::vector<std::string>& optionPageNames();
inline constexpr const char* kMainPageName = "出馬表・ナビグラフ";
inline constexpr const char* kSpeedIdxPageName = "スピード指数";  // made while the main page is built
inline constexpr const char* kFontPageName = "文字サイズの変更";  // a saved change there restarts the program

// The categories and setting rows of a page; empty for the master pages.
const std::vector<OptionRow>& optionRows(const std::string& page);
// The setting row of a key, or nullptr.
const OptionRow* findOptionRow(const std::string& key);

// The message refusing `value` for the property, or none when it is accepted.
std::optional<wxString> optionValidationMessage(const wxString& name, long value);
// The message refusing a value beyond the property's range (its own, or one
// that says the value is too large or small).
wxString optionRangeMessage(const wxString& name);

// A page of master-table slots: slot n is the row whose id is n.
struct MasterPage {
    std::string query;           // id first, then the text, then (check lists) the colour
    int slots = 0;
    std::string category;        // label of slot n: category + n
    std::string namePrefix;      // text property of slot n: namePrefix + n
    std::string colourPrefix;    // colour property of slot n, empty on the marks page
    std::string nameLabel;
};
// The master page of that name, or nullptr.
const MasterPage* findMasterPage(const std::string& page);
