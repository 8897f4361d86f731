// The batch output of many races of a day without a display: the courses
// and races the dialog lists, the selection's order, the CSV files of the
// selected races and the printout of their race cards and navigraphs.
#pragma once

#include "openers.h"
#include "printing.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

using IkkatsuRaces = std::map<std::string, std::vector<opener::IkkatsuRace>>;

// The dialog's column count: further courses get no column.
inline constexpr size_t kIkkatsuMaxCourses = 5;

// "11R"; for special-entry races "12日11R" (day of the month and race number).
wxString ikkatsuItemText(const std::string& racecode, bool tokubetsu);

// The three print buttons.
enum class IkkatsuPrint { Denma, Navigraph, Both };

// How the printed race card and the navigraph of one race are made; empty
// until the drawers are there.
struct IkkatsuDrawerMakers {
    std::function<std::unique_ptr<Drawer>(const std::string& racecode, bool tokubetsu)> denma;
    std::function<std::unique_ptr<Drawer>(const std::string& racecode, bool tokubetsu)> navigraph;
};
IkkatsuDrawerMakers& ikkatsuDrawerMakers();
bool canPrintIkkatsu(IkkatsuPrint what);

// The printout of the races in order; for both kinds "PrintingDenmaNaviSorting"
// 0 puts each race's card and navigraph together, any other value every card
// first. Nullptr when a needed drawer maker is missing.
std::unique_ptr<MyPrintout> buildIkkatsuPrintout(IkkatsuPrint what, const std::vector<std::string>& races,
                                                 bool tokubetsu);

// What a CSV batch came to.
struct IkkatsuCsvOutcome {
    std::vector<std::string> failed;   // races not written: no file (per race) or left out (one file)
    std::vector<std::string> missing;  // results without data: nothing written for them
    bool stopped = false;              // one-file mode: nothing written, the previous file intact
    bool errorShown = false;           // the stop's reason (a database error) has been shown
    std::filesystem::path place;       // where the output went: the file (one file) or the folder (per race)
};

// What the dialog says after a CSV batch, and whether it ends.
struct IkkatsuMessage {
    wxString text;  // empty: nothing more to say
    bool closes = false;
};

class IkkatsuModel {
public:
    // Courses in display order and their races in list order, both the
    // opener's (held by reference).
    IkkatsuModel(const std::vector<std::string>& places, const IkkatsuRaces& races, bool tokubetsu);

    void SetKaiNichi(const std::string& place, int kai, int nichi);

    bool IsTokubetsu() const { return tokubetsu; }
    // The courses that get a column (the first five).
    std::vector<std::string> ShownPlaces() const;
    const std::vector<opener::IkkatsuRace>& RacesOf(const std::string& place) const;
    std::vector<wxString> ItemTexts(const std::string& place) const;
    // The results button exists for normal races only, and is enabled when
    // some race of a listed course has its results (stage "6" or "7").
    bool HasSeisekiButton() const { return !tokubetsu; }
    bool SeisekiEnabled() const;

    // The race codes of the selected items: `selected[i]` holds the selected
    // item positions of shown course i; course order, then list order.
    std::vector<std::string> SelectedRaces(const std::vector<std::vector<int>>& selected) const;

    // The per-race file of the race in the csv folder.
    std::string RaceFileName(opener::RaceCsvKind kind, const std::string& racecode) const;
    // Course name and race number: "中山11R".
    wxString RaceLine(const std::string& racecode) const;

    // Writes the races' CSV files: all in one file (two empty rows after each
    // race) or one file per race.
    IkkatsuCsvOutcome WriteCsv(opener::RaceCsvKind kind, const std::vector<std::string>& races, bool oneFile) const;
    IkkatsuMessage Message(const IkkatsuCsvOutcome& outcome) const;

private:
    IkkatsuCsvOutcome WriteOneFile(opener::RaceCsvKind kind, const std::vector<std::string>& races) const;
    IkkatsuCsvOutcome WritePerRace(opener::RaceCsvKind kind, const std::vector<std::string>& races) const;

    const std::vector<std::string>& places;
    const IkkatsuRaces& races;
    bool tokubetsu;
    std::map<std::string, std::pair<int, int>> kaiNichi;
};
