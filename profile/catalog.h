// The jockey and trainer lists: every person with this year's counts and
// rates and the user's memo, filtered by kana row, status and area.
#pragma once

#include "catalog_model.h"
#include "chaku_kaisuu_draw.h"
#include "grid_sort.h"
#include "mdi_child.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class wxToolBar;

class GridJockeyTrainerCatalogHelper : public GridHelper {
public:
    explicit GridJockeyTrainerCatalogHelper(bool trainer);
    ~GridJockeyTrainerCatalogHelper() override;

    // Reads the rows and memos again; a database error is shown and the
    // rows shown before stay (false then).
    bool Search();
    void SetupGrid() override;
    void LoadRows() override;
    wxString GetSortKey(int col) const override;
    void SortRows(GridSortComparer* comparer) override;
    // Name and reading: the profile; memo: its edit.
    void OnCellAction(int row, int col) override;
    void EditMemo(int row);

    void SetFilter(const std::string& where, const std::string& kanaRow)
    {
        where_ = where;
        kanaRow_ = kanaRow;
    }
    const std::vector<CatalogPerson>& Rows() const { return rows_; }
    const std::map<std::string, std::wstring>& Memos() const { return memos_; }
    GridSorter& Sorter();

    class JockeyTrainerCatalogSorter;
    class NameComparer;
    class NameKanaComparer;
    class ShozokuComparer;
    class NenreiComparer;
    class ChakudosuuComparer;
    template <int N>
    class RitsuComparer;

    // The counts of this year, three digits to a slot on white.
    class ChakuKaisuuRenderer : public ChakuKaisuuCellRenderer {
    public:
        explicit ChakuKaisuuRenderer(const ChakuKaisuu& counts) : ChakuKaisuuCellRenderer(counts, 3) {}
    };

    static constexpr int kMemoColumn = 9;

private:
    CatalogKind Kind() const { return trainer_ ? CatalogKind::Trainer : CatalogKind::Jockey; }

    bool trainer_;
    std::vector<CatalogPerson> rows_;
    std::map<std::string, std::wstring> memos_;
    std::string where_;
    std::string kanaRow_;
    std::unique_ptr<JockeyTrainerCatalogSorter> sorter_;
};

// What the two lists share: the toolbar of three groups of tools, one on in
// each, and the grid.
class CatalogFrame : public MDIChildEx {
public:
    void LayoutToolBar() override;
    // The toolbar's choice as the filter of the helper.
    CatalogFilter BuildFilter() const;
    void OnFilterTool(wxCommandEvent& event);
    wxGrid* Grid() const { return grid_; }
    GridJockeyTrainerCatalogHelper* Helper() const { return helper_; }
    wxToolBar* ToolBar() const { return toolbar_; }
    // False when the first read failed (the opener destroys the window).
    bool IsLoaded() const { return loaded_; }

    static constexpr int kFirstTool = 100;
    static constexpr int kLastTool = 118;

protected:
    CatalogFrame(MDIParentEx* parent, bool trainer);

private:
    void OnGridCellLeftDClick(wxGridEvent& event);

    wxGrid* grid_ = nullptr;
    GridJockeyTrainerCatalogHelper* helper_ = nullptr;  // deleted with the grid
    wxToolBar* toolbar_ = nullptr;
    bool loaded_ = false;
};

class JockeyCatalogFrame : public CatalogFrame {
public:
    explicit JockeyCatalogFrame(MDIParentEx* parent) : CatalogFrame(parent, false) {}
};

class TrainerCatalogFrame : public CatalogFrame {
public:
    explicit TrainerCatalogFrame(MDIParentEx* parent) : CatalogFrame(parent, true) {}
};

// Open the list, or bring the open one forward.
void openJockeyCatalog(MDIParentEx* parent);
void openTrainerCatalog(MDIParentEx* parent);
