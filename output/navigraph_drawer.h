// The navigraph of one race as a page: a 60 x 60 chart of every shown run
// by pace and agari index around the field's average previous run; on paper
// with a header above and a runner table and footer below.
#pragma once

#include "navigraph_model.h"
#include "printing.h"

#include <array>
#include <set>
#include <string>
#include <vector>

#include <wx/geometry.h>
#include <wx/region.h>

class NavigraphDrawer : public Drawer {
public:
    NavigraphDrawer(bool tokubetsu, bool print);

    // True at once when the model is loaded (also when its owner filled it).
    // A database error is shown once and answers false.
    bool Load() override;
    bool DrawPage(wxGraphicsContext* gc, int page) override;
    wxSize GetPageSize() const override { return pageSize; }

    // Fills the model from the race card's rows.
    void BuildNavigraphData(const NavigraphSource& source);
    void Layout(const wxSize& size);
    // On screen the chart's texts are never smaller than the card's font
    // (the panel sets it with the data).
    void SetLargeFont(bool large);

    // Copies of the points of every group whose switch is on, in group order.
    void ReadLineSwitches(std::vector<NaviHorseLine>& list) const;
    // The clip region of the point's label cell among the list's other
    // points; writes the point's labelHalf.
    wxRegion CellRegionFor(const std::vector<NaviHorseLine>& list, NaviHorseLine& point) const;
    wxColour IndexColourFor(const std::string& umacode, int runIndex) const;

    // The centre of a point on the page.
    wxPoint2DDouble PointCentre(int pace, int agari) const;
    int ChartCol(int pace) const;
    int ChartRow(int agari) const;
    double Unit() const { return unit; }
    double Margin() const { return margin; }
    double Top() const { return top; }
    int PrintOffset() const { return printOffset; }
    // The side of a label cell.
    int CellSide() const { return cellSide; }
    // A chart text's pixel size: its size by the chart, on screen at least
    // the card's font.
    double TextPixels(double chartPixels) const;
    // Where the runner table starts (print).
    double RunnerTableTop() const { return top + printOffset + 60 * unit + 20; }
    bool IsLaidOut() const { return laidOut; }

    NavigraphModel model;
    std::string racecode;  // for Load
    std::string highlightUmacode;
    const std::set<std::string>* filteredRuns = nullptr;

private:
    enum Shape { kFull, kLowerBand, kUpperBand, kLeftBand, kRightBand, kNoTopRight, kNoBottomRight, kNoBottomLeft,
                 kNoTopLeft, kUpperLeft, kLowerRight, kShapeCount };
    void BuildCellShapes();
    void DrawHeader(wxGraphicsContext* gc);
    void DrawChart(wxGraphicsContext* gc);
    void DrawPoints(wxGraphicsContext* gc);
    void DrawPointLabel(wxGraphicsContext* gc, const NaviHorseLine& point, bool dimmed);
    void DrawRunnerTable(wxGraphicsContext* gc);
    // A caption centred on (cx, cy), kept on the page, on its white ground.
    void DrawCaption(wxGraphicsContext* gc, const wxString& text, const wxColour& colour, double cx, double cy);
    void DrawCaption(wxGraphicsContext* gc, const wxString& text, const wxColour& colour, const wxRect2DDouble& box);
    wxRect2DDouble CaptionBox(wxGraphicsContext* gc, const wxString& text, double cx, double cy) const;
    bool IsDimmed(const NaviHorseLine& point) const;

    wxSize pageSize{1000, 1400};
    double margin = 20;
    double top = 20.0;
    double unit = 0;
    int printOffset = 0;
    int cellSide = 0;
    double minTextPixels = 0;
    bool largeFont = false;
    bool laidOut = false;
    bool print;
    bool dbFailed = false;
    std::array<wxRegion, kShapeCount> shapes;
};
