// The search dialogs of the main window's search box: the frame that runs a
// query on a worker thread and shows its rows, and the horse, jockey,
// trainer and race searches over it.
//
// One worker per search. It reads only its own thread object (the pattern
// and the options copied into it on the GUI thread), touches no window and
// always ends by queuing one completion with its search number; the GUI
// thread joins it before reading its rows, refusal or failure. While it
// runs a second search is not started, and the dialog's end waits for it.
// The workers of one dialog, one after another, share its attachment.
#pragma once

#include "dbaccess.h"
#include "grid_sort.h"
#include "ibpp.h"
#include "search_model.h"

#include <exception>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/thread.h>

class MDIParentEx;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class SearchDialog : public wxDialog {
public:
    class SearchThread;
    class GridSearchHelperBase;

    static constexpr int kSearchButtonId = 400;
    static constexpr int kSearchDoneId = 401;

    // Takes the controller; `size` is at 96 dpi. Neither searches nor shows.
    SearchDialog(wxWindow* parent, const wxString& title, GridSearchHelperBase* controller,
                 const wxString& resultCountFormat, const wxSize& size, int flags);
    ~SearchDialog() override;

    // Starts a search for the typed text (without the blanks at its ends)
    // with the current mode and options and returns at once; ignored while a
    // search runs.
    void StartSearch(const wxString& typed);
    // A new thread of the dialog's kind holding the options of its controls
    // now, not started; the caller owns it.
    virtual SearchThread* CreateSearchThread() = 0;

    void SelectMatch(SearchMatch match);
    SearchMatch GetMatch() const;
    // Whether a worker runs (the wait cursor shows).
    bool IsSearching() const { return running_; }

    wxTextCtrl* GetTextBox() const { return text_; }
    wxStaticText* GetStatusText() const { return status_; }
    wxGrid* GetGrid() const { return grid_; }
    wxCheckBox* GetExcludeRetired() const { return exclude_; }
    wxComboBox* GetBirthYearList() const { return birthYear_; }
    GridSearchHelperBase* GetController() const { return controller_; }

private:
    void OnSearchThreadDone(wxThreadEvent& event);
    void OnSearchButton(wxCommandEvent& event);
    void OnGridCellLeftDClick(wxGridEvent& event);
    void OnGridCellRightClick(wxGridEvent& event);
    // Joins a worker still running, then lets the thread object go.
    void ReleaseThread();

    wxRadioButton* exact_ = nullptr;
    wxRadioButton* prefix_ = nullptr;
    wxRadioButton* partial_ = nullptr;
    wxButton* searchButton_ = nullptr;
    wxTextCtrl* text_ = nullptr;
    wxStaticText* status_ = nullptr;
    wxGrid* grid_ = nullptr;
    wxString resultCountFormat_;
    GridSearchHelperBase* controller_ = nullptr;
    std::unique_ptr<SearchThread> thread_;
    // Outlives the last worker: the destructor joins it first.
    dbaccess::AttachmentOwner attachments_;
    wxCheckBox* exclude_ = nullptr;
    wxComboBox* birthYear_ = nullptr;
    bool running_ = false;
    int searchNumber_ = 0;
    // Receives the workers' completions for the dialog. A plain handler that
    // outlives the wait for the last worker: the dialog itself is already
    // being torn down (its derived parts gone) when its destructor waits.
    wxEvtHandler doneRelay_;

    wxDECLARE_EVENT_TABLE();
};

// One search's worker. The GUI thread fills `pattern` and `number` (and a
// kind's options) before it starts; the worker writes the rest.
class SearchDialog::SearchThread : public wxThread {
public:
    explicit SearchThread(SearchDialog* dialog);
    ~SearchThread() override;

    ExitCode Entry() override;
    // Runs the kind's query; its result becomes the rows.
    virtual std::vector<IBPP::Row>& Query(const wxString& pattern) = 0;

    SearchDialog* const dialog;
    // Where the completion goes and whose attachment the query uses; set
    // with the pattern.
    wxEvtHandler* receiver = nullptr;
    const dbaccess::AttachmentOwner* attachments = nullptr;
    wxString pattern;
    int number = 0;
    std::vector<IBPP::Row> rows;
    // The kind's message when it refused the pattern; else empty.
    wxString refusal;
    // What stopped the query (a database error), else null.
    std::exception_ptr failure;

protected:
    // The query of a kind: refused (no rows) when the pattern is too long.
    std::vector<IBPP::Row>& RunKindQuery(SearchKind kind, const wxString& pattern, const SearchOptions& options);
};

// The rows of the grid and what a cell does.
class SearchDialog::GridSearchHelperBase : public GridHelper {
public:
    explicit GridSearchHelperBase(SearchDialog* dialog) : dialog(dialog) {}
    ~GridSearchHelperBase() override;

    SearchDialog* dialog;
    std::vector<IBPP::Row> rows;

protected:
    // The kind's columns after the common look.
    void SetupKindGrid(SearchKind kind);
    // One grid row per result row, the widening columns grown to their texts.
    void LoadKindRows(SearchKind kind);
    // Opens the row's window through its opener and closes the dialog.
    void OpenRow(SearchKind kind, int row);
};

// What the four kinds share: a thread with the kind's options and query,
// and a controller with the kind's columns, cells and double-click action.
template <SearchKind Kind>
class KindSearchThread : public SearchDialog::SearchThread {
public:
    KindSearchThread(SearchDialog* dialog, const SearchOptions& options) : SearchThread(dialog), options(options) {}
    std::vector<IBPP::Row>& Query(const wxString& pattern) override { return RunKindQuery(Kind, pattern, options); }
    const SearchOptions options;
};

template <SearchKind Kind>
class KindSearchHelper : public SearchDialog::GridSearchHelperBase {
public:
    using GridSearchHelperBase::GridSearchHelperBase;
    void SetupGrid() override { SetupKindGrid(Kind); }
    void LoadRows() override { LoadKindRows(Kind); }
    void OnCellAction(int row, int) override { OpenRow(Kind, row); }
};

// The options of a kind's dialog as its thread takes them.
SearchOptions searchOptionsOf(const SearchDialog& dialog);

class UmaSearchDialog : public SearchDialog {
public:
    class UmaSearchThread : public KindSearchThread<SearchKind::Uma> {
        using KindSearchThread::KindSearchThread;
    };
    class GridUmaSearchHelper : public KindSearchHelper<SearchKind::Uma> {
        using KindSearchHelper::KindSearchHelper;
    };
    using SearchDialog::SearchDialog;
    SearchThread* CreateSearchThread() override { return new UmaSearchThread(this, searchOptionsOf(*this)); }
};

class JockeySearchDialog : public SearchDialog {
public:
    class JockeySearchThread : public KindSearchThread<SearchKind::Jockey> {
        using KindSearchThread::KindSearchThread;
    };
    class GridJockeySearchHelper : public KindSearchHelper<SearchKind::Jockey> {
        using KindSearchHelper::KindSearchHelper;
    };
    using SearchDialog::SearchDialog;
    SearchThread* CreateSearchThread() override { return new JockeySearchThread(this, searchOptionsOf(*this)); }
};

class TrainerSearchDialog : public SearchDialog {
public:
    class TrainerSearchThread : public KindSearchThread<SearchKind::Trainer> {
        using KindSearchThread::KindSearchThread;
    };
    class GridTrainerSearchHelper : public KindSearchHelper<SearchKind::Trainer> {
        using KindSearchHelper::KindSearchHelper;
    };
    using SearchDialog::SearchDialog;
    SearchThread* CreateSearchThread() override { return new TrainerSearchThread(this, searchOptionsOf(*this)); }
};

class RaceSearchDialog : public SearchDialog {
public:
    class RaceSearchThread : public KindSearchThread<SearchKind::Race> {
        using KindSearchThread::KindSearchThread;
    };
    class GridRaceSearchHelper : public KindSearchHelper<SearchKind::Race> {
        using KindSearchHelper::KindSearchHelper;
    };
    using SearchDialog::SearchDialog;
    SearchThread* CreateSearchThread() override { return new RaceSearchThread(this, searchOptionsOf(*this)); }
};

// The opening steps of a search: the kind's dialog with its controller and
// creation values, 部分一致 selected, the first search started when there is
// a text to search for. The caller shows it modally and deletes it.
std::unique_ptr<SearchDialog> createSearchDialog(wxWindow* parent, SearchKind kind, const wxString& text);
// createSearchDialog, shown modally and deleted at its end.
void showSearchDialog(MDIParentEx* parent, SearchKind kind, const wxString& text);
