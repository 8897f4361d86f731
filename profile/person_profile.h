// The jockey, trainer, owner and breeder profiles: the statistics grids of
// a person's row, the header and memo line, and the owners' and breeders'
// horse lists.
#pragma once

#include "grid_sort.h"
#include "header_flow.h"
#include "ibpp.h"
#include "ipc.h"
#include "mdi_child.h"
#include "memo_box.h"
#include "memo_edit.h"
#include "person_profile_model.h"

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <wx/colour.h>

class wxButton;
class wxNotebook;
class wxScrolledWindow;
class wxStaticText;
class wxToolBar;

// One line of a statistics grid.
struct ProfileSeisekiRow {
    ProfileSeisekiRow(const wxString& label, int column, const wxColour& background)
        : label(label), column(column), background(background)
    {
    }
    wxString label;
    int column;  // 1-based column of the count text in the profile row
    wxColour background;
};

// Finish counts by surface, distance band and course of one period.
class GridProfileSeisekiHelper : public GridHelper {
public:
    GridProfileSeisekiHelper();
    // Before AttachGrid: the set-up reads the caption.
    void SetData(const wxString& caption, const IBPP::Row& row, const std::vector<ProfileSeisekiRow>& rows);
    void SetupGrid() override;
    void LoadRows() override;

private:
    wxString caption_;
    IBPP::Row row_;
    std::vector<ProfileSeisekiRow> rows_;
};

enum class PersonKind { Jockey, Trainer };

// What the jockey and trainer profiles share: the row, header, memo line,
// statistics page and the memo item.
class PersonProfileFrame : public MDIChildEx, public IPCEventHandler {
public:
    ~PersonProfileFrame() override;
    // False when the person was not found or the database failed: the
    // opener destroys the window.
    bool IsBuilt() const { return built_; }
    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat format) override;
    void ReloadMemo();
    void EditMemo(wxCommandEvent& event);
    void LayoutNotebook();

    MemoBox* MemoLabel() const { return memoLabel_; }
    wxButton* MemoButton() const { return memoButton_; }
    wxNotebook* Notebook() const { return notebook_; }
    wxScrolledWindow* SeisekiPanel() const { return panel_; }
    // The second page's text.
    wxScrolledWindow* TextPage() const { return textPage_; }
    // This year, last year, career (null when not built).
    std::array<wxGrid*, 3> Grids() const { return grids_; }
    const std::string& Code() const { return code_; }
    // Below the memo line, and below the header's scroll bar when it shows.
    int NotebookTop() const;
    wxScrolledWindow* Header() const { return header_; }

protected:
    PersonProfileFrame(MDIParentEx* parent, PersonKind kind, const std::string& code);

private:
    void Build();
    void BuildHeader(double s, int h);
    // Places the header's blocks for a client `width` wide, as designed where
    // they fit, else one after the other in lines ending by `lowest`, and the
    // memo line below.
    void PlaceHeader(int width, int lowest = std::numeric_limits<int>::max());
    void BuildSeisekiPage(bool large);
    void OnSizeOrMaximize(wxSizeEvent& event);
    void OnMaximize(wxMaximizeEvent& event);
    // A text of the header's block.
    wxStaticText* AddText(int block, const wxString& text, int x, int y, const wxSize& size = wxDefaultSize,
                          long style = 0);
    MemoTarget Target() const;
    // The height of the header's scroll bar when the window is narrower than the header, else 0.
    int HeaderBar() const;

    PersonKind kind_;
    std::string code_;
    IBPP::Row row_;
    wxScrolledWindow* header_ = nullptr;
    // The name with its readings, the licence and affiliation (jockeys), the
    // dates, the flat and the jump prize columns: in lines, the person's data
    // above the two prize columns where the window is narrow.
    HeaderFlow flow_;
    int jumpBlock_ = -1;
    wxSize headerContent_;
    wxButton* memoButton_ = nullptr;
    MemoBox* memoLabel_ = nullptr;
    int notebookTop_ = 0;
    wxToolBar* toolbar_ = nullptr;
    wxNotebook* notebook_ = nullptr;
    wxScrolledWindow* panel_ = nullptr;
    wxScrolledWindow* textPage_ = nullptr;
    std::array<wxGrid*, 3> grids_{};
    std::array<std::unique_ptr<GridProfileSeisekiHelper>, 3> helpers_;
    bool built_ = false;
    bool registered_ = false;
};

class JockeyProfileFrame : public PersonProfileFrame {
public:
    JockeyProfileFrame(MDIParentEx* parent, const std::string& jockeyCode);
};

class TrainerProfileFrame : public PersonProfileFrame {
public:
    TrainerProfileFrame(MDIParentEx* parent, const std::string& trainerCode);
};

// An owner's or breeder's horses with their records.
class GridUmaListHelperBase : public GridHelper {
public:
    void SetRows(const std::vector<IBPP::Row>& rows) { rows_ = rows; }
    void SetupGrid() override;
    void LoadRows() override;

protected:
    std::vector<IBPP::Row> rows_;
};
struct SQL_UmaListForBreeder {};
struct SQL_UmaListForOwner {};
template <class SQL>
class GridUmaListHelper : public GridUmaListHelperBase {};

// The owner and breeder profiles (read-only snapshots).
class OwnerBreederProfileFrame : public MDIChildEx {
public:
    ~OwnerBreederProfileFrame() override;
    bool IsBuilt() const { return built_; }
    void LayoutHorseList();
    wxGrid* Grid() const { return grid_; }
    wxStaticText* ListLabel() const { return listLabel_; }
    int ListTop() const { return listTop_; }

protected:
    OwnerBreederProfileFrame(MDIParentEx* parent, OwnerBreeder kind, const std::string& code);

private:
    void Build(const std::string& code);
    wxStaticText* AddText(const wxString& text, int x, int y, const wxSize& size = wxDefaultSize, long style = 0);
    int AddCountsBlock(const std::string& countText, int y, int v, int w40, int w50);
    void OnSizeOrMaximize(wxSizeEvent& event);
    void OnMaximize(wxMaximizeEvent& event);

    OwnerBreeder kind_;
    int listTop_ = 0;
    IBPP::Row row_;
    wxStaticText* listLabel_ = nullptr;
    wxGrid* grid_ = nullptr;
    std::unique_ptr<GridUmaListHelperBase> helper_;
    bool built_ = false;
};

class OwnerProfileFrame : public OwnerBreederProfileFrame {
public:
    OwnerProfileFrame(MDIParentEx* parent, const std::string& ownerCode);
};

class BreederProfileFrame : public OwnerBreederProfileFrame {
public:
    BreederProfileFrame(MDIParentEx* parent, const std::string& breederCode);
};

// Open the window of the code, or bring the open one forward. Database
// errors are shown; no half-built window stays.
void openJockeyProfile(MDIParentEx* parent, const std::string& jockeyCode);
void openTrainerProfile(MDIParentEx* parent, const std::string& trainerCode);
void openOwnerProfile(MDIParentEx* parent, const std::string& ownerCode);
void openBreederProfile(MDIParentEx* parent, const std::string& breederCode);
