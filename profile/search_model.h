// The four name searches without a display: the match modes and patterns,
// each kind's statement with its parameters, the kinds' creation values,
// the birth-year list and the cell texts of the result rows.
#pragma once

#include "ibpp.h"
#include "openers.h"

#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

using opener::SearchKind;

// The match mode; None when no radio button is selected (the exact text).
enum class SearchMatch { None, Exact, Prefix, Partial };

// A typed text as it is searched: without the blanks at its ends.
wxString searchText(const wxString& typed);
// The LIKE pattern of a text: the user's "%" and "_" stay wildcards.
wxString searchPattern(const wxString& text, SearchMatch match);

// The option values a search thread takes from its dialog.
struct SearchOptions {
    bool excludeRetired = false;
    int birthYear = 0;  // horses born on 1 January of it or later; below 1980 no condition
};

// Creation flags of a search dialog.
enum : int {
    kSearchExcludeRetiredBox = 1,
    kSearchExcludeRetiredTicked = 2,
    kSearchBirthYearList = 4,
};

// What a kind's dialog is built with and how long a pattern it takes.
struct SearchKindInfo {
    const char* title;
    int flags;
    const char* resultCountFormat;  // one "%d"
    size_t longestPattern;          // characters, wildcards counted
    const char* refusal;            // the message for a longer one
};
const SearchKindInfo& searchKindInfo(SearchKind kind);
// The dialog's size at 96 dpi (every kind the same).
inline constexpr int kSearchDialogWidth = 970;
inline constexpr int kSearchDialogHeight = 600;

extern const char* const kSearchNotFound;

// A statement with its parameters (UTF-8 texts) in the order of the "?".
// A kind whose best statement hangs on how many rows match has a probe
// too, with the same parameters: when it counts kUmaManyMatches, `manySql`
// runs instead of `sql`.
struct SearchQuery {
    std::string sql;
    std::vector<std::string> params;
    std::string probeSql;
    std::string manySql;
};
// The horses' probe counts the matches among the first kUmaProbeNames names
// in order: the shown 200 are then among them.
inline constexpr int kUmaProbeNames = 2000;
inline constexpr int kUmaManyMatches = 200;
// The kind's query for the pattern, or nothing when the pattern is longer
// than the kind takes. Each column gets the pattern in the widths its names
// are stored in (names full-width, readings half-width katakana, English
// names in lower-case ASCII); the wildcards stay as typed.
std::optional<SearchQuery> searchQuery(SearchKind kind, const wxString& pattern, const SearchOptions& options);
// Runs a query on the JV database; database errors propagate.
std::vector<IBPP::Row> runSearchQuery(const SearchQuery& query);

// The birth-year list: "%d年以降" from `currentYear` down to 1980, then
// "指定なし"; the year an item stands for (0 for 指定なし) and the item of 2000.
std::vector<wxString> birthYearItems(int currentYear);
int birthYearOfItem(int currentYear, int index);
int birthYearItemOf2000(int currentYear);

// One column of a result grid.
enum class SearchAlign { Default, Centre, Right };
struct SearchColumn {
    const char* header;
    int width;  // at 96 dpi
    SearchAlign align;
    bool widening;  // grows to its texts while rows are loaded
};
const std::vector<SearchColumn>& searchColumns(SearchKind kind);

// The cells of one result row, one per column of its kind. Horses read
// their age from `today`'s year, people their completed years to it.
std::vector<wxString> searchCells(SearchKind kind, const IBPP::Row& row, const IBPP::Date& today);
// The code a double click opens (umacode, jockey_code, trainer_code or racecode).
std::string searchRowCode(const IBPP::Row& row);
