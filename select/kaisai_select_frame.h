// The meeting-date list "開催日選択": one row per meeting day of a year with
// its courses and graded races; a double click opens the day's race
// selection window. At most one exists ("KaisaibiSentaku").
#pragma once

#include "ipc.h"
#include "kaisai_select_model.h"
#include "mdi_child.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/grid.h>

class wxCheckBox;
class wxChoice;
class wxToolBar;

enum KaisaiSelectId {
    ID_KaisaiYear = 901,
    ID_KaisaiAscending = 902,
    ID_KaisaiDescending = 903,
    ID_KaisaiCourseFirst = 1001,  // 1000 + course code
    ID_KaisaiCourseLast = 1010,
    ID_KaisaiSchedule = 1011,
};

class KaisaiSelectFrame : public MDIChildEx, public IPCEventHandler {
public:
    explicit KaisaiSelectFrame(MDIParentEx* parent);
    ~KaisaiSelectFrame() override;

    // Reads the chosen year again and fills the grid.
    void LoadKaisaiList();
    void LayoutToolBar() override;
    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat format) override;
    // What a double click on the row does.
    void OpenRow(int row);

    wxGrid* Grid() const { return grid_; }
    wxChoice* YearChoice() const { return yearChoice_; }
    wxToolBar* Toolbar() const { return toolbar_; }
    // "01" to "10" and "schedule".
    wxCheckBox* Box(const std::string& key) const;
    const KaisaiDays& Days() const { return days_; }
    const std::vector<IBPP::Date>& RowDates() const { return rowDates_; }
    int LoadCount() const { return loadCount_; }

    class KaisaiSelectGridRendererBase;
    class KaisaiSelectGridJushoColumnRenderer;

private:
    void OnFilterChanged(wxCommandEvent& event);
    void OnGridLeftDblClick(wxGridEvent& event);
    void OnClose(wxCloseEvent& event);
    int SelectedYear() const;
    std::set<std::string> CheckedCourses() const;

    wxToolBar* toolbar_ = nullptr;
    wxGrid* grid_ = nullptr;
    wxGridStringTable* table_ = nullptr;
    wxChoice* yearChoice_ = nullptr;
    std::map<std::string, wxCheckBox*> courseBoxes_;
    KaisaiDays days_;
    std::vector<IBPP::Date> rowDates_;
    int currentYear_ = 0;  // of the year choice
    int loadCount_ = 0;

    wxDECLARE_EVENT_TABLE();
};

// The day grid's cells: the string renderer and a line over the first row of a month.
class KaisaiSelectFrame::KaisaiSelectGridRendererBase : public wxGridCellStringRenderer {
public:
    explicit KaisaiSelectGridRendererBase(bool newMonth) : newMonth_(newMonth) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new KaisaiSelectGridRendererBase(newMonth_); }
    bool NewMonth() const { return newMonth_; }

private:
    bool newMonth_;
};

// The graded races of a day in their grade colours.
class KaisaiSelectFrame::KaisaiSelectGridJushoColumnRenderer : public KaisaiSelectGridRendererBase {
public:
    KaisaiSelectGridJushoColumnRenderer(bool newMonth, std::vector<JushoEntry> jushoList)
        : KaisaiSelectGridRendererBase(newMonth), jushoList_(std::move(jushoList))
    {
    }
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override
    {
        return new KaisaiSelectGridJushoColumnRenderer(NewMonth(), jushoList_);
    }
    const std::vector<JushoEntry>& JushoList() const { return jushoList_; }

private:
    std::vector<JushoEntry> jushoList_;
};

// Activates the list, or creates it.
KaisaiSelectFrame* openKaisaiSelectFrame(MDIParentEx* parent);
