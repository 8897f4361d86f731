// The track-index day window "馬場指数入力日選択": the meeting days of a
// year by course with their main race and stored indices; a double click
// opens the day's calculation. At most one exists ("BabaIdxSelectWindowName");
// it reloads when any instance saved the track-index table ("BabaIdxCalc").
#pragma once

#include "baba_idx_select_model.h"
#include "grid_sort.h"
#include "ipc.h"
#include "mdi_child.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxGrid;
class wxToolBar;

enum BabaIdxSelectId {
    ID_BabaIdxYear = 1101,
    ID_BabaIdxAscending = 1102,
    ID_BabaIdxDescending = 1103,
    ID_BabaIdxCourseFirst = 1201,  // 1200 + course code
    ID_BabaIdxCourseLast = 1210,
};

// The day grid: loads the chosen year's days and opens a day's calculation.
class GridBabaIdxSelectHelper : public GridHelper {
public:
    GridBabaIdxSelectHelper(MDIParentEx* mainWindow, int year);

    void LoadRows() override;
    void OnCellAction(int row, int col) override;
    void SetupGrid() override;

    int year = 0;
    bool descending = true;
    std::set<std::string> filter;  // course codes; empty: every course

    const std::vector<BabaIdxDayRow>& ShownDays() const { return shown_; }

private:
    MDIParentEx* mainWindow_;
    std::vector<BabaIdxDayRow> shown_;
};

class BabaIdxSelectFrame : public MDIChildEx, public IPCEventHandler {
public:
    explicit BabaIdxSelectFrame(MDIParentEx* parent);
    ~BabaIdxSelectFrame() override;

    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat format) override;
    void LayoutToolBar() override;
    // Reads the controls' settings and loads the grid.
    void ReloadFromControls();

    wxGrid* Grid() const { return grid_; }
    GridBabaIdxSelectHelper& Helper() const { return *helper_; }
    wxChoice* YearChoice() const { return yearChoice_; }
    wxToolBar* Toolbar() const { return toolbar_; }
    wxCheckBox* Box(const std::string& code) const;

private:
    void OnFilterChanged(wxCommandEvent& event);
    void OnGridLeftDblClick(wxGridEvent& event);
    void OnClose(wxCloseEvent& event);

    wxToolBar* toolbar_ = nullptr;
    wxChoice* yearChoice_ = nullptr;
    wxGrid* grid_ = nullptr;
    std::map<std::string, wxCheckBox*> courseBoxes_;
    GridBabaIdxSelectHelper* helper_ = nullptr;  // deleted with the grid
    int currentYear_ = 0;

    wxDECLARE_EVENT_TABLE();
};

// Activates the window, or creates it.
BabaIdxSelectFrame* openBabaIdxSelectFrame(MDIParentEx* parent);

// Tells every instance, this one included, that the track-index table was
// saved ("BabaIdxCalc"): the windows that show its values reload them.
void announceBabaIdxSaved();
