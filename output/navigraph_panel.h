// The navigraph on screen: page 1 of a screen-mode drawer painted into the
// panel at the panel's size.
#pragma once

#include "navigraph_drawer.h"
#include "navigraph_source.h"

#include <wx/panel.h>

class NavigraphDrawingPanel : public wxPanel, public NavigraphView {
public:
    NavigraphDrawingPanel(wxWindow* parent, wxWindowID id, bool tokubetsu);

    NavigraphDrawer& Drawer() { return drawer; }

    wxWindow* Window() override { return this; }
    void Fill(const NavigraphSource& source) override;
    void SetHighlight(const std::string& umacode) override;
    void SetFilteredRuns(const std::set<std::string>* keys) override;
    std::string PastRaceAt(const wxPoint& pos) override;

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

private:
    void SyncLayout();

    NavigraphDrawer drawer;
    wxDECLARE_EVENT_TABLE();
};
