/*
 * Shows the navigraph in a panel: Fill builds the drawer's model from a source, and the paint
 * handler draws page 1 through a graphics context. The drawer's layout follows the panel's client
 * size. It is set in the constructor and on each size event, and checked again before painting and
 * hit-testing. Highlight and run-filter changes store the value in the drawer and ask for a
 * repaint. PastRaceAt maps a position to a plotted run's race code.
 */
#include "navigraph_panel.h"

#include "user_setting.h"

#include <wx/dcclient.h>

#include <memory>

wxBEGIN_EVENT_TABLE(NavigraphDrawingPanel, wxPanel)
    EVT_PAINT(NavigraphDrawingPanel::OnPaint)
    EVT_SIZE(NavigraphDrawingPanel::OnSize)
wxEND_EVENT_TABLE()

NavigraphDrawingPanel::NavigraphDrawingPanel(wxWindow* parent, wxWindowID id, bool tokubetsu)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE, "navigraph"),
      drawer(tokubetsu, false)
{
    SetBackgroundColour(*wxWHITE);
    drawer.Layout(GetClientSize());
}

void NavigraphDrawingPanel::Fill(const NavigraphSource& source)
{
    // The card's font, read with its data: never while the chart draws.
    drawer.SetLargeFont(getUserSettingLong("FontDenma", 0) != 0);
    drawer.BuildNavigraphData(source);
    Refresh();
}

void NavigraphDrawingPanel::SetHighlight(const std::string& umacode)
{
    // An unchanged highlight returns without a repaint.
    if (drawer.highlightUmacode == umacode) return;
    drawer.highlightUmacode = umacode;
    Refresh();
}

void NavigraphDrawingPanel::SetFilteredRuns(const std::set<std::string>* keys)
{
    drawer.filteredRuns = keys;
    Refresh();
}

std::string NavigraphDrawingPanel::PastRaceAt(const wxPoint& pos)
{
    SyncLayout();
    if (!drawer.model.loaded || !drawer.IsLaidOut()) return {};
    std::vector<NaviHorseLine> list;
    drawer.ReadLineSwitches(list);
    // The first point whose cell region contains the position wins; an empty string means none
    // did.
    for (NaviHorseLine& p : list)
        if (drawer.CellRegionFor(list, p).Contains(pos) == wxInRegion) return p.pastRacecode;
    return {};
}

void NavigraphDrawingPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    SyncLayout();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    // Creating the context can fail, and then nothing is drawn.
    if (gc) drawer.DrawPage(gc.get(), 1);
}

void NavigraphDrawingPanel::SyncLayout()
{
    // GTK may hand over a size event of an earlier allocation after the last one.
    if (drawer.GetPageSize() != GetClientSize()) drawer.Layout(GetClientSize());
}

void NavigraphDrawingPanel::OnSize(wxSizeEvent& event)
{
    drawer.Layout(event.GetSize());
    // Refresh(true) erases the background too; Skip also lets the default size handling run.
    Refresh(true);
    event.Skip();
}
