// The six compact pages of the race card over the shared base: the simple
// card, information, pedigree, jockey and trainer, head-to-head and aptitude.
#pragma once

#include "kani_denma_base.h"
#include "kani_model.h"

#include <memory>

// What a page's drawers reach their helper through: emptied when the helper
// goes, so that a drawer the grid still holds draws only a plain cell.
struct KaniHelperLink {
    GridKaniDenmaHelperBase* helper = nullptr;
};

// A cell drawer of a compact page.
class KaniCellRenderer : public wxGridCellStringRenderer {
public:
    explicit KaniCellRenderer(std::shared_ptr<KaniHelperLink> link) : link_(std::move(link)) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;

protected:
    // Draws the cell for a live helper; the row is one of its runners.
    virtual void DrawCell(GridKaniDenmaHelperBase& helper, wxDC& dc, const wxRect& rect, int row, int col) = 0;

private:
    std::shared_ptr<KaniHelperLink> link_;
};

// The base of the six pages: their drawers' link and the mark refresh.
class GridKaniPageBase : public GridKaniDenmaHelperBase {
public:
    GridKaniPageBase(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow);
    ~GridKaniPageBase() override;

    // Fill, mark refresh and sort: a database error shows its text and the
    // grid keeps complete rows only.
    void LoadRows() final;
    void RefreshMarks() override;
    void SortRows(GridSortComparer* comparer) override;

protected:
    // The page's own fill.
    virtual void Fill() = 0;
    std::shared_ptr<KaniHelperLink> link;
};

// 簡易出馬表: the common columns, one cell per past run showing the chosen item, the summary.
class GridKaniDenmaHelper : public GridKaniPageBase {
public:
    GridKaniDenmaHelper(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow);
    void SetupGrid() override;
    void Fill() override;
    wxString GetSortKey(int col) const override;
    void OnCellAction(int row, int col) override;

    // 0 to 13: the datum the past-run cells show. The grid is repainted.
    void SetKaniItem(int item);
    int KaniItem() const { return kaniItem; }
    int KakosouCount() const { return kakosouCount; }

    class KaniDenmaKakosouRenderer;

private:
    int kakosouCount = 10;
    int kaniItem = 0;
};

// 情報: owner, racing colours, breeder, name origin, coat and birthday.
class GridInformationHelper : public GridKaniPageBase {
public:
    GridInformationHelper(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow);
    void SetupGrid() override;
    void Fill() override;
    wxString GetSortKey(int col) const override;
    void OnCellAction(int row, int col) override;
};

// 血統: sire, dam, dam's sire and dam's dam.
class GridKettouHelper : public GridKaniPageBase {
public:
    GridKettouHelper(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow);
    void SetupGrid() override;
    void Fill() override;
    wxString GetSortKey(int col) const override;
};

// 騎手・調教師: this year's placing counts and rates of jockey and trainer.
class GridJockeyTrainerHelper : public GridKaniPageBase {
public:
    GridJockeyTrainerHelper(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow);
    void SetupGrid() override;
    void Fill() override;
    wxString GetSortKey(int col) const override;

    class ChakuKaisuuRenderer;

private:
    void FillPerson(int row, int col, const std::map<std::string, std::string>& counts, int codeCol);
};

// 対戦: the earlier races two or more runners met in, newest on the left.
class GridTaisenHelper : public GridKaniPageBase {
public:
    GridTaisenHelper(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow);
    void SetupGrid() override;
    void Fill() override;
    wxString GetSortKey(int col) const override;
    void OnCellAction(int row, int col) override;
    const std::vector<std::vector<IBPP::Row>>& TaisenRaces() const { return taisenRaces; }

    class TaisenColumnRenderer;

private:
    void FitRaceLabels();
    std::vector<std::vector<IBPP::Row>> taisenRaces;
    bool columnsBuilt = false;
};

// 適性: the horse's record on the race's surface under five conditions.
class GridTekiseiHelper : public GridKaniPageBase {
public:
    GridTekiseiHelper(const std::set<std::string>* excludedPastRuns, const OddsRowPtr* oddsRow);
    void SetupGrid() override;
    void Fill() override;
    wxString GetSortKey(int col) const override;
    const TekiseiStat& StatOf(const std::string& umacode, int column) const;

    class TekiseiColumnRenderer;

private:
    void BuildTekiseiStats();
    std::array<std::map<std::string, TekiseiStat>, 5> stats;
    bool columnsBuilt = false;
};
