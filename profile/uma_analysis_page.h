// The 分析 page of the horse profile: eleven small grids of the history's
// buckets on a scrolled panel.
#pragma once

#include "senreki_grid.h"
#include "uma_analysis_model.h"

#include <memory>
#include <vector>

class wxScrolledWindow;
class wxWindow;

class GridSenrekiAggregationHelper : public GridSenrekiHelper {
public:
    void SetBuckets(std::vector<AggregationBucket> list) { buckets = std::move(list); }
    const std::vector<AggregationBucket>& Buckets() const { return buckets; }
    void SetupGrid() override;
    void LoadRows() override;

private:
    void FitToCells();

    std::vector<AggregationBucket> buckets;
};

// The page on `parent` with its grids; the helpers go to `helpers` in page
// order (the caller owns them).
wxScrolledWindow* CreateAnalysisPage(wxWindow* parent, const std::vector<IBPP::Row>& history, bool large,
                                     std::vector<std::unique_ptr<GridSenrekiAggregationHelper>>& helpers);
