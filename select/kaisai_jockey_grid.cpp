/*
 * Lists the jockeys riding on one day, with their ride count, season record, rates, place and one
 * cell per race. Reload reads the jockeys and the day's rides, attaches the rides to their jockeys
 * and sorts rows_, and LoadRows draws rows_. The sorter holds one comparer per sortable column and
 * sorts through SortRows. After a read in which every ride was final, Reload reads no more.
 */
#include "kaisai_jockey_grid.h"

#include "db_error_report.h"
#include "dbaccess.h"
#include "jvcode.h"
#include "mdi_child.h"
#include "openers.h"
#include "text_convert.h"

namespace {

// Only jockeys with at least one runner on the day are read.
const char* const kJockeySql =
    "SELECT jockey_code,name_ryaku,name_kana,touzai,honnen_chakukaisuu FROM jockey j WHERE EXISTS( SELECT * FROM "
    "raceuma ru WHERE kaisaibi=? AND ru.jockey_code=j.jockey_code)";
// Rides of data_kubun 1 to 9 are read in race and horse number order, with the jockey code as the
// last column.
const char* const kRidesSql =
    "SELECT racecode,data_kubun,kakutei,ijou,jockey_code FROM raceuma WHERE  kaisaibi=? AND data_kubun BETWEEN '1' AND "
    "'9' ORDER BY racecode,umaban";

struct Column {
    const char* label;
    int width;
    const char* sortKey;
};
// The fixed columns in order, each with the key it hands the sorter; 所属 has an empty key and so no
// sort.
const Column kColumns[8] = {
    {"名前", 60, "name"},     {"数", 18, "kijou_count"},   {"所属", 40, ""},
    {"本年着度数", 190, "chakudosuu"}, {"勝率", 50, "shouritsu"}, {"連対率", 50, "rentairitsu"},
    {"複勝率", 50, "fukushouritsu"}, {"場所", 40, "place"},
};

}  // namespace

class GridKaisaiJockeyHelper::KaisaiJockeySorter : public GridSorter {};

class GridKaisaiJockeyHelper::NameComparer : public GridRowComparer<KaisaiJockeyRow> {
public:
    wxString GetName() const override { return "name"; }
    // Orders by kana reading, compared as byte strings.
    bool Compare(const KaisaiJockeyRow& a, const KaisaiJockeyRow& b) const override { return a.nameKana < b.nameKana; }
};

class GridKaisaiJockeyHelper::KijouCountComparer : public GridRowComparer<KaisaiJockeyRow> {
public:
    wxString GetName() const override { return "kijou_count"; }
    // Descending by default, so the jockey with the most rides comes first.
    bool GetDefaultDescending() const override { return true; }
    bool Compare(const KaisaiJockeyRow& a, const KaisaiJockeyRow& b) const override
    {
        return a.rides.size() < b.rides.size();
    }
};

class GridKaisaiJockeyHelper::ChakudosuuComparer : public GridRowComparer<KaisaiJockeyRow> {
public:
    wxString GetName() const override { return "chakudosuu"; }
    bool Compare(const KaisaiJockeyRow& a, const KaisaiJockeyRow& b) const override
    {
        // The arguments are reversed, so the count strings compare as text with the larger string
        // first.
        return b.chakukaisuu < a.chakukaisuu;
    }
};

class GridKaisaiJockeyHelper::RitsuComparer : public GridRowComparer<KaisaiJockeyRow> {
public:
    explicit RitsuComparer(int n) : n_(n) {}
    wxString GetName() const override { return n_ == 1 ? "shouritsu" : n_ == 2 ? "rentairitsu" : "fukushouritsu"; }
    bool Compare(const KaisaiJockeyRow& a, const KaisaiJockeyRow& b) const override
    {
        // n selects the rate, 1 to 3 as in GetName. The greater-than comparison puts higher rates
        // first.
        return chakuRate(a.counts, n_) > chakuRate(b.counts, n_);
    }

private:
    int n_;
};

class GridKaisaiJockeyHelper::PlaceComparer : public GridRowComparer<KaisaiJockeyRow> {
public:
    wxString GetName() const override { return "place"; }
    bool GetDefaultDescending() const override { return true; }
    bool Compare(const KaisaiJockeyRow& a, const KaisaiJockeyRow& b) const override
    {
        return kaisaiJockeyPlaceKey(a) < kaisaiJockeyPlaceKey(b);
    }
};

GridKaisaiJockeyHelper::GridKaisaiJockeyHelper(const IBPP::Date& kaisaibi)
    : kaisaibi_(kaisaibi), sorter_(std::make_unique<KaisaiJockeySorter>())
{
    sorter_->AddComparer(std::make_unique<NameComparer>());
    sorter_->AddComparer(std::make_unique<KijouCountComparer>());
    sorter_->AddComparer(std::make_unique<ChakudosuuComparer>());
    // One rate comparer for each of the three rate columns.
    for (int n = 1; n <= 3; ++n) sorter_->AddComparer(std::make_unique<RitsuComparer>(n));
    sorter_->AddComparer(std::make_unique<PlaceComparer>());
}

GridKaisaiJockeyHelper::~GridKaisaiJockeyHelper() = default;

GridSorter& GridKaisaiJockeyHelper::Sorter() { return *sorter_; }

void GridKaisaiJockeyHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    grid->AppendCols(kColumnCount);
    for (int c = 0; c < kColumnCount; ++c) {
        const bool race = c >= kRaceColumn;
        // Race columns are labelled with their race number, 1 for kRaceColumn, and are 22 wide
        // before scaling.
        grid->SetColLabelValue(c, race ? wxString::Format("%d", c - kRaceColumn + 1) : u8(kColumns[c].label));
        grid->SetColSize(c, ScaleWidth(race ? 22 : kColumns[c].width));
    }
    sorter_->AddGridHelper(this);
}

wxString GridKaisaiJockeyHelper::GetSortKey(int col) const
{
    // Race columns and out-of-range columns have no sort key.
    if (col < 0 || col >= kRaceColumn) return {};
    return kColumns[col].sortKey;
}

bool GridKaisaiJockeyHelper::Reload()
{
    // Once the last read found every ride final, no more reads are made and true is returned.
    if (allRidesFinal_) return true;
    return runReportingDbError([this] {
        std::vector<KaisaiJockeyRow> jockeys;
        for (const IBPP::Row& r : sqlExecute<DbId::JV>(kJockeySql, kaisaibi_)) {
            KaisaiJockeyRow j;
            j.code = ibppGet<std::string>(r, 1);
            j.nameRyaku = ibppGet<std::string>(r, 2);
            j.nameKana = ibppGet<std::string>(r, 3);
            j.touzai = ibppGet<std::string>(r, 4);
            j.chakukaisuu = ibppGet<std::string>(r, 5);
            jockeys.push_back(std::move(j));
        }
        std::vector<KaisaiJockeyRide> rides;
        for (const IBPP::Row& r : sqlExecute<DbId::JV>(kRidesSql, kaisaibi_))
            rides.push_back({ibppGet<std::string>(r, 1), ibppGet<std::string>(r, 2), ibppGet<int>(r, 3),
                             ibppGet<std::string>(r, 4), ibppGet<std::string>(r, 5)});
        attachKaisaiJockeyRides(jockeys, rides);
        rows_ = std::move(jockeys);
        // Computed from the rides just read, so it decides whether the next Reload reads again.
        allRidesFinal_ = allKaisaiRidesFinal(rides);
        // The user's direction stays: only the first load picks "place".
        GridSortComparer* comparer = sorter_->GetCurrentComparer();
        if (!comparer) comparer = sorter_->FindComparer("place");
        sortGridRows(rows_, comparer);
    });
}

void GridKaisaiJockeyHelper::SortRows(GridSortComparer* comparer)
{
    // A null comparer leaves both the rows and the grid unchanged.
    if (!comparer) return;
    sortGridRows(rows_, comparer);
    LoadRows();
}

void GridKaisaiJockeyHelper::LoadRows()
{
    if (!grid || !table) return;
    grid->BeginBatch();
    ClearRows();
    table->AppendRows(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        const KaisaiJockeyRow& j = rows_[i];
        const int r = static_cast<int>(i);
        table->SetValue(r, 0, u8(j.nameRyaku));
        table->SetValue(r, 1, wxString::Format("%d", static_cast<int>(j.rides.size())));
        grid->SetCellAlignment(r, 1, wxALIGN_RIGHT, wxALIGN_CENTRE);
        table->SetValue(r, 2, getJVCodeTouzai(j.touzai).name1);
        grid->SetCellAlignment(r, 2, wxALIGN_CENTRE, wxALIGN_CENTRE);
        // The counts column gets a renderer built from the jockey's counts; no text is set in its
        // cell.
        grid->SetCellRenderer(r, 3, new ChakuKaisuuRenderer(j.counts));
        for (int n = 1; n <= 3; ++n) {
            table->SetValue(r, 3 + n, chakuRateText(j.counts, n));
            grid->SetCellAlignment(r, 3 + n, wxALIGN_RIGHT, wxALIGN_CENTRE);
            // The colour depends on the percentage. An invalid colour keeps the default text
            // colour.
            const wxColour colour = chakuRateColour(chakuPercent(j.counts, n));
            if (colour.IsOk()) grid->SetCellTextColour(r, 3 + n, colour);
        }
        const std::string course = kaisaiJockeyCourse(j);
        table->SetValue(r, 7, course.empty() ? wxString() : wxString(getJVCodePlace(course).name3));
        grid->SetCellAlignment(r, 7, wxALIGN_CENTRE, wxALIGN_CENTRE);
        for (int c = kRaceColumn; c < kColumnCount; ++c) grid->SetCellAlignment(r, c, wxALIGN_CENTRE, wxALIGN_CENTRE);
        // Each race cell goes to the column of its race number: race 1 to kRaceColumn, race 11 ten
        // columns further.
        for (const KaisaiJockeyRaceCell& cell : kaisaiJockeyRaceCells(j)) {
            const int c = kRaceColumn + cell.race - 1;
            table->SetValue(r, c, wxString(cell.text));
            // colouredPlace 1 to 3 colours the cell red, blue or green with white text; any other
            // value gives white with black text.
            switch (cell.colouredPlace) {
            case 1: SetCellColours(r, c, wxColour(255, 0, 0), *wxWHITE); break;
            case 2: SetCellColours(r, c, wxColour(0, 0, 255), *wxWHITE); break;
            case 3: SetCellColours(r, c, wxColour(0, 128, 0), *wxWHITE); break;
            default: SetCellColours(r, c, *wxWHITE, *wxBLACK); break;
            }
        }
    }
    grid->EndBatch();
    grid->ForceRefresh();
}

void GridKaisaiJockeyHelper::OnCellAction(int row, int col)
{
    if (!grid || row < 0 || row >= static_cast<int>(rows_.size())) return;
    MDIParentEx* parent = findMDIParentFrame(grid);
    if (!parent) return;
    const KaisaiJockeyRow j = rows_[static_cast<size_t>(row)];
    // A race column counts only when its cell has text, so an empty race cell opens nothing.
    const bool race = col >= kRaceColumn && col < kColumnCount && !table->GetValue(row, col).empty();
    // The window opened reads the databases.
    runReportingDbError([&] {
        // Column 0 opens the jockey's profile. A race column maps to race number col - kRaceColumn
        // + 1, which kaisaiJockeyRaceCode turns into the jockey's race code.
        if (col == 0)
            opener::openJockeyProfile(parent, j.code);
        else if (race)
            opener::openShutsubahyouFrame(parent, kaisaiJockeyRaceCode(j, col - kRaceColumn + 1), 0, false);
    });
}
