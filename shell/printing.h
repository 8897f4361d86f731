// Printing, print preview and CSV output of the front tab: the page-drawing
// interface, the printout that chains drawers, and the two interfaces a
// child window implements to take part.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/graphics.h>
#include <wx/print.h>

class wxToolBar;
class wxWindow;

// Draws the pages of one document part.
class Drawer {
public:
    virtual ~Drawer() = default;
    // Reads the data to print.
    virtual bool Load() = 0;
    // Draws page `page` (from 1) in the drawer's own units.
    virtual bool DrawPage(wxGraphicsContext* gc, int page) = 0;
    // One page in the drawer's own units.
    virtual wxSize GetPageSize() const = 0;
    virtual int GetPageCount() const { return 1; }
};

// The program's one printout: the pages of its drawers in order, each page
// scaled uniformly to fit the paper.
class MyPrintout : public wxPrintout {
public:
    MyPrintout();
    ~MyPrintout() override;

    void AddDrawer(std::unique_ptr<Drawer> drawer);
    size_t DrawerCount() const { return drawers_.size(); }
    // Sum of the drawers' page counts.
    int TotalPages() const;
    // The drawer that prints document page `page` and its page within it.
    Drawer* FindDrawer(int page, int& localPage) const;

    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    // The drawers' data, without the printing system (OnBeginDocument's
    // second half).
    bool LoadDrawers();

private:
    std::vector<std::unique_ptr<Drawer>> drawers_;
};

// Scale that fits a page of `page` into `area` (the smaller of the two
// ratios); 0 when either size is empty.
double fitPageScale(const wxSize& page, const wxSize& area);

// A graphics context for a printer's device context or a preview's memory
// device context; throws std::runtime_error for any other kind.
std::unique_ptr<wxGraphicsContext> makePageGraphicsContext(wxDC& dc);

// Renders document page `page` into `bitmap` (its size is the page area),
// as the preview does. False when the page cannot be drawn.
bool renderPrintoutPage(MyPrintout& printout, int page, wxBitmap& bitmap);

// Writes every page of the printout to a PDF file at `path` (A4 portrait),
// through the same page drawing as the printer; false, and no file, when a
// page cannot be drawn or the file not written.
bool writePrintoutPdf(MyPrintout& printout, const std::string& path);

// A child window that can print. The application toolbar is looked up from
// the window, which therefore must live inside the main window.
class PrintablePage {
public:
    // Throws std::runtime_error("正しい親を指定してください") when no
    // application toolbar is found.
    explicit PrintablePage(wxWindow* self);
    virtual ~PrintablePage() = default;

    virtual bool CanPrint() = 0;
    // Appends the page's drawers to the printout; true on success.
    virtual bool CreateDrawer(MyPrintout* printout) = 0;

    // Enables the toolbar's print tool as the print command is enabled: by
    // the main window's front tab (this page when it stands in no tabs).
    void UpdatePrintTool();

protected:
    wxToolBar* applicationToolBar;

private:
    wxWindow* self_;
};

// Whether the window (a tab of the main window, or none) can print now: what
// the print and preview commands and the print tool all ask.
bool pageCanPrint(wxWindow* page);

// A child window that can write its content as CSV.
class CSVSupportPage {
public:
    virtual ~CSVSupportPage() = default;
    virtual bool CanWriteCSV() = 0;
    // The file written; none when nothing was.
    virtual std::optional<std::filesystem::path> WriteCSV() = 0;
};

// Name of the main window's toolbar, by which pages find it.
extern const char* const kApplicationToolBarName;
