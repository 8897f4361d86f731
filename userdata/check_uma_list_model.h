// The check-horse list without a display: the lists, the check horses of a
// tab, the horse rows read as rows come into view, and the clearing commands.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

// One check list (a tab after "全").
struct CheckUmaMaster {
    int id = 0;
    wxString name;
    long colour = 0;  // red + green * 256 + blue * 65536
};
// Every list in id order, also those without a name.
std::vector<CheckUmaMaster> loadCheckUmaMasters();

// One check horse of a tab: its list and memo.
struct CheckUmaEntry {
    int listId = -1;    // -1 after the menu took it off every list
    wxString listName;
    wxColour colour;    // invalid: the grid's default background
    std::string umacode;
    wxString memo;
};
// The horses of the list `listId`; a negative id gives those of every list.
std::vector<CheckUmaEntry> loadCheckUmaEntries(int listId);

// What the list shows of a horse (JV table uma).
struct CheckUmaHorse {
    wxString umaname;
    std::string sex;
    std::string touzai;
    std::string trainerCode;
    wxString trainerName;
};

// One entry per row of the tab: a horse's row is read when its grid row is
// first filled, and read again at every fill while it has none.
class CheckUmaHorseCache {
public:
    void Reset(size_t rows);
    const CheckUmaHorse* Get(size_t row, const std::string& umacode);
    const CheckUmaHorse* Peek(size_t row) const;
    // Reads of uma since the last Reset.
    size_t Reads() const { return reads_; }

private:
    std::vector<std::optional<CheckUmaHorse>> horses_;
    size_t reads_ = 0;
};

// The age column: this year minus the birth year in the code's first four digits.
wxString checkUmaAge(const std::string& umacode, int thisYear);

// The clearing commands. Database errors propagate.
// Codes per statement of the retired-horse clearing.
inline constexpr size_t kMasshouBatch = 100;
// The list `listId` (a negative id: every list).
void clearCheckUmaList(int listId);
// Takes every retired horse off its list, its codes bound in statements of
// at most kMasshouBatch; `onRead` hears the size of every JV read. Returns
// how many were taken off. A horse without a uma row stays.
int clearMasshouCheckUma(const std::function<void(size_t codes)>& onRead = {});
