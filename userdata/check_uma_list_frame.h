// The check-horse list "チェック馬リスト": a tab "全" and one per check list,
// one grid moved into the selected tab, filled as its rows come into view.
// At most one exists ("CheckUmaList").
#pragma once

#include "check_uma.h"
#include "check_uma_list_model.h"
#include "grid_sort.h"
#include "ipc.h"
#include "mdi_child.h"

#include <vector>

class wxNotebook;
class wxBookCtrlEvent;
class wxToolBar;

enum CheckUmaListId {
    ID_CheckUmaClearTab = 256,
    ID_CheckUmaClearAll = 257,
    ID_CheckUmaClearMasshou = 258,
    ID_CheckUmaNotebook = 259,
};

class GridCheckUmaListHelper : public GridHelper {
public:
    enum Column { kName, kSex, kAge, kTouzai, kTrainer, kMemo, kColumnCount };

    void SetupGrid() override;
    // Fills the rows in view; a horse's row is read once per load.
    void LoadRows() override;
    // Name: the horse's profile; trainer: the trainer's; memo: its edit.
    void OnCellAction(int row, int col) override;
    // Name: the check-list menu.
    void OnCellRightClick(int row, int col) override;
    void ClearRows() override;

    // The rows of a new load (the grid's rows follow; LoadRows fills them).
    void SetEntries(std::vector<CheckUmaEntry> entries);
    const std::vector<CheckUmaEntry>& Entries() const { return entries_; }
    const CheckUmaHorseCache& Cache() const { return cache_; }
    // What the menu's choice does to the row: its name cell takes the list's
    // colour (none: the default background) at once.
    WindowUtil::CheckUmaCallback MenuCallback(int row);
    // Whether the "CheckUma" item of this horse tells of the menu's choice
    // just made here (asked once: the item comes right after the choice).
    bool TakeMenuChoice(const std::string& umacode);
    // The first and the end of the rows in view.
    std::pair<int, int> RowsInView() const;

private:
    void FillRow(int row);
    void EditMemo(int row);

    std::vector<CheckUmaEntry> entries_;
    CheckUmaHorseCache cache_;
    std::string menuChoice_;  // the horse of the menu's last choice, until its item
};

// Follows the check lists and horse memos other windows and instances change
// ("CheckUma", "UmaMemo"): the selected tab loads again.
class CheckUmaListFrame : public MDIChildEx, public IPCEventHandler {
public:
    explicit CheckUmaListFrame(MDIParentEx* parent);
    ~CheckUmaListFrame() override;

    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat format) override;

    // Reloads the grid for the selected tab and moves it into tab `index`.
    void LoadPage(int index);
    // The three commands after their question.
    void ClearTab();
    void ClearMasshou();
    void ClearAll();

    wxNotebook* Notebook() const { return notebook_; }
    wxGrid* Grid() const { return grid_; }
    GridCheckUmaListHelper* Helper() const { return helper_; }
    const std::vector<CheckUmaMaster>& Masters() const { return masters_; }

private:
    void BuildTabs();
    // The list of the selected tab; -1 for "全".
    int SelectedListId() const;
    void OnPageChanged(wxBookCtrlEvent& event);
    // The selected tab loaded again where it was scrolled to.
    void Reload();

    wxToolBar* toolbar_ = nullptr;
    wxNotebook* notebook_ = nullptr;
    wxGrid* grid_ = nullptr;
    GridCheckUmaListHelper* helper_ = nullptr;  // deleted with the grid
    std::vector<CheckUmaMaster> masters_;
};

inline constexpr const char* kCheckUmaListName = "CheckUmaList";

// Activates the list, or creates it.
void openCheckUmaListFrame(MDIParentEx* parent);
