// The horse profile: a tab with the horse's registration, prize money,
// finish counts and pedigree, its memo, and the pages 成績 (race history
// with ランク取得), 分析 (eleven aggregations) and 調教 (slope workouts).
// One window per horse.
#pragma once

#include "header_flow.h"
#include "ipc.h"
#include "mdi_child.h"
#include "memo_box.h"
#include "uma_analysis_page.h"
#include "uma_profile_model.h"
#include "uma_senreki_grid.h"
#include "uma_slope_grid.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

class wxButton;
class wxControl;
class wxGrid;
class wxGridEvent;
class wxNotebook;
class wxScrolledWindow;
class wxStaticText;
class wxToolBar;

class UmaProfileFrame : public MDIChildEx, public IPCEventHandler {
public:
    enum Id { kToolBreeder = 700, kToolOwner = 701, kToolRanks = 702, kMemoButton = 703, kNameLabel = 704 };

    // Built from what the opener read; reads nothing itself.
    UmaProfileFrame(MDIParentEx* parent, UmaProfileData data);
    ~UmaProfileFrame() override;

    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat format) override;

    // Handlers, callable by tests without the events.
    void OnOwnerTool(wxCommandEvent& event);
    void OnBreederTool(wxCommandEvent& event);
    void FetchRanks(wxCommandEvent& event);
    void EditMemo(wxCommandEvent& event);
    void OnGridCellDClick(wxGridEvent& event);
    void OnCheckUmaMenu(wxMouseEvent& event);
    // Reads the memo again; a database error is shown and keeps the label.
    void LoadMemo();
    void LayoutNotebook();

    const std::string& Umacode() const { return data_.umacode; }
    // The header scrolls sideways in a window narrower than it.
    wxScrolledWindow* Header() const { return header_; }
    wxControl* NameLabel() const { return nameLabel_; }
    MemoBox* MemoLabel() const { return memoLabel_; }
    wxButton* MemoButton() const { return memoButton_; }
    wxNotebook* Notebook() const { return notebook_; }
    wxGrid* SenrekiGrid() const { return senrekiGrid_; }
    GridUmaSenrekiHelper* SenrekiHelper() const { return senrekiHelper_.get(); }
    UmaSenrekiSorter* Sorter() const { return sorter_.get(); }
    const std::vector<std::unique_ptr<GridSenrekiAggregationHelper>>& AnalysisHelpers() const { return analysis_; }
    wxGrid* SlopeGrid() const { return slopeGrid_; }
    // The value label of a caption ("生年月日:" ...), nullptr for another text.
    wxStaticText* ValueOf(const wxString& caption) const;

private:
    void BuildToolBar();
    void BuildHeader();
    void ShowProfile();
    void SetNameColour(const wxColour& colour);
    void OnSizeOrMaximize(wxSizeEvent& event);
    // Places the header's blocks for a client `width` wide, as designed where
    // they fit, else one after the other in lines ending by `lowest`, and the
    // memo line below.
    void PlaceHeader(int width, int lowest = std::numeric_limits<int>::max());

    UmaProfileData data_;
    wxToolBar* toolbar_ = nullptr;
    wxScrolledWindow* header_ = nullptr;
    wxSize headerContent_;
    wxControl* nameLabel_ = nullptr;
    std::vector<std::pair<wxStaticText*, wxStaticText*>> captions_;  // caption, value
    // The name and profile, the trainer and owner, the pedigree, and the
    // finish counts and name origin (below the trainer's block).
    enum HeaderBlockId { kName, kTrainer, kPedigree, kCounts };
    HeaderFlow flow_;
    wxSize nameBox_;  // as designed, or the name's when it is larger
    wxButton* memoButton_ = nullptr;
    MemoBox* memoLabel_ = nullptr;
    wxNotebook* notebook_ = nullptr;
    wxGrid* senrekiGrid_ = nullptr;
    std::unique_ptr<GridUmaSenrekiHelper> senrekiHelper_;
    std::unique_ptr<UmaSenrekiSorter> sorter_;
    std::vector<std::unique_ptr<GridSenrekiAggregationHelper>> analysis_;
    wxGrid* slopeGrid_ = nullptr;
    std::unique_ptr<GridSlopeHelper> slopeHelper_;
    bool large_ = false;
};

// Activates the horse's window when it is open; else reads the horse and
// builds it. An unknown horse or a database error is shown and leaves no
// window (nullptr).
UmaProfileFrame* openUmaProfile(MDIParentEx* parent, const std::string& umacode);
