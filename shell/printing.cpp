/*
 * Drives page drawing for printing, preview, a bitmap and a PDF file through MyPrintout, which
 * chains Drawer objects and maps a document page number to one drawer and its own page.
 * OnBeginDocument loads the drawers before any page is drawn; OnPrintPage resets the device
 * context's mapping, fits the drawer's page size into the device area with one uniform scale and
 * draws through a graphics context made for that kind of context. renderPrintoutPage and
 * writePrintoutPdf make the printing system's calls themselves, in its order, on a memory context
 * or on a cairo PDF surface. PrintablePage finds the application toolbar by name and sets its
 * print tool from pageCanPrint.
 */
#include "printing.h"

#include "mdi_child.h"

#include <cairo-pdf.h>

#include <cstdio>

#include <wx/dcgraph.h>

#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/toolbar.h>

#include <stdexcept>

const char* const kApplicationToolBarName = "TopLeveApplicationToolBar";

MyPrintout::MyPrintout() : wxPrintout("KelvoTarly") {}

MyPrintout::~MyPrintout() = default;

void MyPrintout::AddDrawer(std::unique_ptr<Drawer> drawer)
{
    if (drawer) drawers_.push_back(std::move(drawer));
}

int MyPrintout::TotalPages() const
{
    int total = 0;
    // A negative count is taken as 0, so it cannot shift the page numbers of later drawers.
    for (const auto& d : drawers_) total += std::max(0, d->GetPageCount());
    return total;
}

// Counts the pages before each drawer: with counts 2, 0, 3, page 3 skips the empty drawer and
// gives the third, local page 1; page 0 or 6 gives nullptr and leaves `localPage` as it was.
Drawer* MyPrintout::FindDrawer(int page, int& localPage) const
{
    if (page < 1) return nullptr;
    int before = 0;
    for (const auto& d : drawers_) {
        const int count = std::max(0, d->GetPageCount());
        if (page <= before + count) {
            localPage = page - before;
            return d.get();
        }
        before += count;
    }
    return nullptr;
}

bool MyPrintout::LoadDrawers()
{
    // Stops at the first drawer whose Load fails; the drawers after it are not loaded.
    for (const auto& d : drawers_)
        if (!d->Load()) return false;
    return true;
}

bool MyPrintout::OnBeginDocument(int startPage, int endPage)
{
    // The base class begins the document first; without a device context nothing is begun or
    // loaded.
    if (!GetDC() || !wxPrintout::OnBeginDocument(startPage, endPage)) return false;
    return LoadDrawers();
}

// TotalPages is counted afresh on each call, so counts that changed in Load are used.
bool MyPrintout::HasPage(int page) { return page >= 1 && page <= TotalPages(); }

// The whole document is both the range and the selection; without pages maxPage is 0.
void MyPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    const int total = TotalPages();
    *minPage = 1;
    *maxPage = total;
    *selPageFrom = 1;
    *selPageTo = total;
}

double fitPageScale(const wxSize& page, const wxSize& area)
{
    // A page of 800×1200 in an area of 400×900 gives min(0.5, 0.75) = 0.5: the width fills and the
    // height leaves room.
    if (page.x <= 0 || page.y <= 0 || area.x <= 0 || area.y <= 0) return 0.0;
    return std::min(static_cast<double>(area.x) / page.x, static_cast<double>(area.y) / page.y);
}

std::unique_ptr<wxGraphicsContext> makePageGraphicsContext(wxDC& dc)
{
    // wxDynamicCast would cast down before it checks the class.
    if (auto* memory = dynamic_cast<wxMemoryDC*>(&dc)) return std::unique_ptr<wxGraphicsContext>(wxGraphicsContext::Create(*memory));
    // A wxGCDC, as writePrintoutPdf builds, gets a second context from the cairo renderer over the
    // same native cairo context, not one of its own.
    if (auto* printer = dynamic_cast<wxPrinterDC*>(&dc))
        return std::unique_ptr<wxGraphicsContext>(wxGraphicsContext::Create(*printer));
    // A file's page (writePrintoutPdf): a second context on the same cairo surface.
    if (auto* file = dynamic_cast<wxGCDC*>(&dc); file && file->GetGraphicsContext())
        if (wxGraphicsRenderer* cairo = wxGraphicsRenderer::GetCairoRenderer())
            return std::unique_ptr<wxGraphicsContext>(
                cairo->CreateContextFromNativeContext(file->GetGraphicsContext()->GetNativeContext()));
    // OnPrintPage turns this exception into a false result.
    throw std::runtime_error("印刷でもプレビューでもありません");
}

bool MyPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc) return false;
    int localPage = 0;
    Drawer* drawer = FindDrawer(page, localPage);
    if (!drawer) return false;
    // The drawer's units map onto the device area directly, with one scale.
    dc->SetUserScale(1.0, 1.0);
    dc->SetLogicalOrigin(0, 0);
    dc->SetDeviceOrigin(0, 0);
    // A file's context knows no size of its own: the page's pixels stand for it.
    wxSize area = dc->GetSize();
    // The PDF's wxGCDC reports no size; the page pixels set by writePrintoutPdf, 595×842, stand
    // in.
    if (area.x <= 0 || area.y <= 0) GetPageSizePixels(&area.x, &area.y);
    const double scale = fitPageScale(drawer->GetPageSize(), area);
    if (scale <= 0.0) return false;  // a page without size cannot be placed
    std::unique_ptr<wxGraphicsContext> gc;
    try {
        gc = makePageGraphicsContext(*dc);
    } catch (const std::exception&) {
        return false;
    }
    if (!gc) return false;
    // One factor for both axes keeps the page's proportions; the page sits at the top left of the
    // area.
    gc->Scale(scale, scale);
    return drawer->DrawPage(gc.get(), localPage);
}

bool renderPrintoutPage(MyPrintout& printout, int page, wxBitmap& bitmap)
{
    if (!bitmap.IsOk()) return false;
    // A white background leaves the undrawn parts of the page white.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxSize size = bitmap.GetSize();
    printout.SetDC(&dc);
    // Page size and paper rectangle equal the bitmap, so the bitmap is the whole page area.
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(96, 96);
    printout.SetPageSizePixels(size.x, size.y);
    printout.SetPaperRectPixels(wxRect(size));
    printout.OnPreparePrinting();
    printout.OnBeginPrinting();
    // A page outside the range skips OnPrintPage; the end calls below run in every case.
    bool ok = printout.OnBeginDocument(page, page) && printout.HasPage(page) && printout.OnPrintPage(page);
    printout.OnEndDocument();
    printout.OnEndPrinting();
    printout.SetDC(nullptr);
    dc.SelectObject(wxNullBitmap);
    return ok;
}

bool writePrintoutPdf(MyPrintout& printout, const std::string& path)
{
    // A4 in points, the unit of a PDF page.
    constexpr double kWidth = 595.0, kHeight = 842.0;
    // At 72 points per inch one page pixel is one point.
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // cairo_create returns a context even on failure; its status tells whether it can be used.
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
    if (ok && renderer) {
        wxGCDC dc(renderer->CreateContextFromNativeContext(cr));
        printout.SetDC(&dc);
        printout.SetPPIScreen(72, 72);
        printout.SetPPIPrinter(72, 72);
        printout.SetPageSizePixels(static_cast<int>(kWidth), static_cast<int>(kHeight));
        printout.SetPaperRectPixels(wxRect(0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight)));
        printout.SetPageSizeMM(210, 297);
        printout.OnPreparePrinting();
        printout.OnBeginPrinting();
        const int total = printout.TotalPages();
        // A printout without pages fails, and its file is removed below.
        ok = total > 0 && printout.OnBeginDocument(1, total);
        for (int page = 1; ok && page <= total; ++page) {
            ok = printout.OnPrintPage(page);
            // The page is ended even after a failed drawing; the loop stops there.
            cairo_show_page(cr);
        }
        printout.OnEndDocument();
        printout.OnEndPrinting();
        printout.SetDC(nullptr);
    } else {
        ok = false;
    }
    // The context goes before the surface is finished; finishing writes the file, and the surface
    // status afterwards tells whether that worked.
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // Any failure removes the file, which may be partly written.
    if (!ok) std::remove(path.c_str());
    return ok;
}

namespace {

wxToolBar* findToolBarBelow(wxWindow* w)
{
    // The name is checked first, then the type.
    if (w->GetName() == kApplicationToolBarName)
        if (auto* tb = dynamic_cast<wxToolBar*>(w)) return tb;
    for (wxWindow* child : w->GetChildren())
        if (wxToolBar* tb = findToolBarBelow(child)) return tb;
    return nullptr;
}

}  // namespace

PrintablePage::PrintablePage(wxWindow* self) : applicationToolBar(nullptr), self_(self)
{
    // Searches the whole subtree of the window and then of each ancestor in turn, so the toolbar
    // is found below the nearest ancestor that holds one.
    for (wxWindow* w = self; w; w = w->GetParent())
        if ((applicationToolBar = findToolBarBelow(w))) return;
    throw std::runtime_error("正しい親を指定してください");
}

void PrintablePage::UpdatePrintTool()
{
    if (!applicationToolBar) return;
    const MDIParentEx* frame = findMDIParentFrame(self_);
    // The main window's front tab decides, as for the print command; without that frame, this
    // window does.
    applicationToolBar->EnableTool(wxID_PRINT, pageCanPrint(frame ? frame->GetCurrentPage() : self_));
    applicationToolBar->Realize();
}

bool pageCanPrint(wxWindow* page)
{
    // Cross-casts the window to the PrintablePage interface; null or any other window gives false.
    auto* printable = dynamic_cast<PrintablePage*>(page);
    return printable && printable->CanPrint();
}
