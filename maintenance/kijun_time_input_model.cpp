/*
 * Keeps a private copy of the standard-time table and edits it one course at a time. The course's
 * periods, kept in ascending start order, are listed newest first as combo entries, and selected_
 * is an index into that list. Grid rows come from the selected period's records, with turf rows
 * before dirt rows. Commands return an empty string on success or the refusal text. Every change
 * to the period list goes through Rebuild, which relists the entries and reselects one. Nothing is
 * published or written until Save.
 */
#include "kijun_time_input_model.h"

#include "idx_files.h"
#include "text_convert.h"

#include <algorithm>

namespace {

// Start of the period that is open toward the past. It is listed as ending the day before the next
// start, and it cannot be changed.
const IBPP::Date kOpenStart(1900, 1, 1);

wxString dateEntry(const IBPP::Date& d, const char* suffix)
{
    return wxString::Format(u8("%d年%02d月%02d日") + u8(suffix), d.Year(), d.Month(), d.Day());
}

KijunTimeRecord keyRow(int surface, int distance, int course)
{
    KijunTimeRecord r;
    r.surface = surface;
    r.distance = distance;
    r.course = course;
    return r;
}

// Records are matched by their sort keys alone.
bool sameKey(const KijunTimeRecord& a, const KijunTimeRecord& b) { return kijunTimeSortKey(a) == kijunTimeSortKey(b); }

size_t firstDirtRow(const KijunTimePeriod& p)
{
    // Turf records come first. This returns the index of the first non-turf record, or the record
    // count when there is none, which is where the dirt rows begin.
    return static_cast<size_t>(std::find_if(p.records.begin(), p.records.end(),
                                            [](const KijunTimeRecord& r) { return r.surface != 0; }) -
                               p.records.begin());
}

const wxString kDateExists = u8("指定された区切り日付は、すでに存在しています。");

}  // namespace

bool acceptKijunTimeText(const wxString& text)
{
    long v = 0;
    // At most four digits: a leading digit, then three digits below 600. For example, 1234 passes
    // and 1600 fails.
    return text.ToLong(&v, 10) && v >= 0 && v <= 9999 && v % 1000 < 600;
}

int32_t parseKijunTimeText(const wxString& text)
{
    long v = 0;
    text.ToLong(&v, 10);
    // Each 1000 of the text is worth 600 stored, so 1234 becomes 1234 - 1*400 = 834.
    return static_cast<int32_t>(v - (v / 1000) * 400);
}

// This is the inverse of the parse: 834 gives 834/600 = 1 and 834%600 = 234, shown as "1234".
wxString formatKijunTime(int32_t tenths) { return wxString::Format("%01d%03d", tenths / 600, tenths % 600); }

wxString kijunDistanceText(const KijunTimeRecord& record)
{
    return wxString::Format("%dm", record.distance) + (record.course == 1 ? u8("外") : wxString());
}

KijunTimeInputModel::KijunTimeInputModel() : KijunTimeInputModel(*currentIdxTables().kijun) {}

KijunTimeInputModel::KijunTimeInputModel(KijunTimeTable copy) : copy_(std::move(copy)) {}

const std::vector<KijunTimePeriod>* KijunTimeInputModel::PeriodsOf() const
{
    auto it = copy_.find(place_);
    return it == copy_.end() ? nullptr : &it->second;
}

void KijunTimeInputModel::SelectPlace(const std::string& code)
{
    place_ = code;
    Rebuild(std::nullopt);
}

void KijunTimeInputModel::Rebuild(std::optional<size_t> select)
{
    entries_.clear();
    selected_ = -1;
    const auto* periods = PeriodsOf();
    if (!periods || periods->empty()) return;
    const size_t n = periods->size();
    // The open-start period alone lists nothing.
    if (n == 1 && periods->front().start == kOpenStart) return;
    // The walk starts from the newest period, so entry 0 is the newest and entry i is period
    // n-1-i.
    for (size_t i = n; i-- > 0;) {
        const KijunTimePeriod& p = (*periods)[i];
        if (p.start == kOpenStart && i + 1 < n) {
            // The open-start period has no start date worth showing, so it is listed as ending the
            // day before the next period's start, with 以前.
            IBPP::Date before = (*periods)[i + 1].start;
            before.Add(-1);
            entries_.push_back(dateEntry(before, "以前"));
        } else {
            entries_.push_back(dateEntry(p.start, "以降"));
        }
    }
    // A given period index is reversed into its entry: inserting at index 1 of three periods
    // selects entry 3-1-1 = 1. Without an index, the newest entry is selected.
    selected_ = select ? static_cast<int>(n - 1 - *select) : 0;
}

void KijunTimeInputModel::SelectEntry(int entry)
{
    selected_ = entry >= 0 && entry < static_cast<int>(entries_.size()) ? entry : -1;
}

const KijunTimePeriod* KijunTimeInputModel::SelectedPeriod() const
{
    const auto* periods = PeriodsOf();
    if (selected_ < 0 || !periods) return nullptr;
    // Maps the entry back to a period index in the same reversed way that Rebuild uses.
    return &(*periods)[periods->size() - 1 - static_cast<size_t>(selected_)];
}

std::vector<KijunTimeGridRow> KijunTimeInputModel::GridRows(int surface) const
{
    std::vector<KijunTimeGridRow> rows;
    const KijunTimePeriod* p = SelectedPeriod();
    if (!p) return rows;
    const size_t first = surface == 0 ? 0 : firstDirtRow(*p);
    // Turf rows stop at the first dirt record, and both surfaces are capped at kKijunGridRows.
    for (size_t i = first; i < p->records.size() && rows.size() < kKijunGridRows; ++i) {
        const KijunTimeRecord& r = p->records[i];
        if (surface == 0 && r.surface != 0) break;
        rows.push_back({kijunDistanceText(r), formatKijunTime(r.time), formatKijunTime(r.last3f)});
    }
    return rows;
}

KijunTimeRecord* KijunTimeInputModel::RowAt(int surface, int row)
{
    auto* p = const_cast<KijunTimePeriod*>(SelectedPeriod());
    if (!p || row < 0 || row >= kKijunGridRows) return nullptr;
    const size_t i = (surface == 0 ? 0 : firstDirtRow(*p)) + static_cast<size_t>(row);
    // A row past the records, or one that lands on the other surface's record, has no cell to
    // edit.
    if (i >= p->records.size() || (p->records[i].surface == 0) != (surface == 0)) return nullptr;
    return &p->records[i];
}

bool KijunTimeInputModel::Editable(int surface, int row, int col) const
{
    // Only columns 1 and 2, the time and last3f, are editable, and only on a row that maps to a
    // record.
    return col >= 1 && col <= 2 && const_cast<KijunTimeInputModel*>(this)->RowAt(surface, row) != nullptr;
}

bool KijunTimeInputModel::EditTime(int surface, int row, int col, const wxString& text)
{
    KijunTimeRecord* r = RowAt(surface, row);
    if (!r || col < 1 || col > 2 || !acceptKijunTimeText(text)) return false;
    (col == 1 ? r->time : r->last3f) = parseKijunTimeText(text);
    return true;
}

wxString KijunTimeInputModel::AddPeriod(const IBPP::Date& start)
{
    std::vector<KijunTimePeriod>& periods = Periods();
    // Periods stay sorted by start. lower_bound finds the insertion point and, if there is one,
    // the period with an equal start.
    auto at = std::lower_bound(periods.begin(), periods.end(), start,
                               [](const KijunTimePeriod& p, const IBPP::Date& d) { return p.start < d; });
    if (at != periods.end() && at->start == start) return kDateExists;
    KijunTimePeriod period;
    period.start = start;
    // The rows of the next period, else of the newest.
    if (at != periods.end())
        period.records = at->records;
    else if (!periods.empty())
        period.records = periods.back().records;
    // The copied rows take the new start as their validFrom.
    for (KijunTimeRecord& r : period.records) r.validFrom = start;
    const size_t pos = static_cast<size_t>(at - periods.begin());
    periods.insert(at, std::move(period));
    // Rebuild selects the newly inserted period.
    Rebuild(pos);
    return {};
}

wxString KijunTimeInputModel::ChangePeriodRefusal() const
{
    const KijunTimePeriod* p = SelectedPeriod();
    if (p && p->start == kOpenStart) return u8("この区切り日付を変更することはできません");
    return {};
}

wxString KijunTimeInputModel::ChangePeriod(const IBPP::Date& start)
{
    const KijunTimePeriod* selected = SelectedPeriod();
    if (!selected) return {};
    // The check is repeated here as well as before the popup, so the open-start period is refused
    // on every path.
    if (wxString refusal = ChangePeriodRefusal(); !refusal.empty()) return refusal;
    std::vector<KijunTimePeriod>& periods = Periods();
    // Any equal start is refused, including the selected period's own current start.
    if (std::any_of(periods.begin(), periods.end(), [&](const KijunTimePeriod& p) { return p.start == start; }))
        return kDateExists;
    // The lookup of a date needs ascending starts: the period moves to its place.
    KijunTimePeriod moved = *selected;
    // The period is copied before the erase, because erasing shifts the elements that the pointer
    // points into.
    periods.erase(periods.begin() + (selected - periods.data()));
    moved.start = start;
    for (KijunTimeRecord& r : moved.records) r.validFrom = start;
    auto at = std::lower_bound(periods.begin(), periods.end(), start,
                               [](const KijunTimePeriod& p, const IBPP::Date& d) { return p.start < d; });
    const size_t pos = static_cast<size_t>(at - periods.begin());
    periods.insert(at, std::move(moved));
    Rebuild(pos);
    return {};
}

wxString KijunTimeInputModel::DeletePeriodRefusal() const
{
    // The last entry is the oldest period, which is never deleted; with no entries, there is
    // nothing to delete.
    if (entries_.empty() || selected_ == static_cast<int>(entries_.size()) - 1)
        return u8("この区切り日付を削除することはできません");
    return {};
}

void KijunTimeInputModel::DeletePeriod()
{
    const KijunTimePeriod* p = SelectedPeriod();
    // The refusal is checked again, so the oldest period is kept even when this is called
    // directly.
    if (!p || !DeletePeriodRefusal().empty()) return;
    std::vector<KijunTimePeriod>& periods = Periods();
    periods.erase(periods.begin() + (p - periods.data()));
    Rebuild(std::nullopt);
}

wxString KijunTimeInputModel::AddDistance(int surface, int distance, int course)
{
    const auto* known = PeriodsOf();
    if (!known || known->empty()) return {};
    const KijunTimeRecord row = keyRow(surface, distance, course);
    const auto& oldest = known->front().records;
    // Existence is checked against the oldest period only. The row is then inserted into every
    // period, stamped with that period's start and the current course.
    if (binarySearchKijunTime(oldest.begin(), oldest.end(), row)) return u8("入力された距離は既に存在しています");
    for (KijunTimePeriod& p : Periods()) {
        KijunTimeRecord copy = row;
        copy.validFrom = p.start;
        copy.place = place_;
        // Inserting at the lower bound keeps each period's records in sort order, which the binary
        // searches rely on.
        p.records.insert(lowerBoundKijunTime(p.records.begin(), p.records.end(), copy), copy);
    }
    return {};
}

wxString KijunTimeInputModel::DeleteDistance(int surface, int distance, int course)
{
    const KijunTimeRecord row = keyRow(surface, distance, course);
    const auto* known = PeriodsOf();
    if (!known || known->empty() ||
        !binarySearchKijunTime(known->front().records.begin(), known->front().records.end(), row))
        return u8("入力された距離が存在しません");
    // The matching row is removed from every period of the course, not only the selected one.
    for (KijunTimePeriod& p : Periods())
        std::erase_if(p.records, [&](const KijunTimeRecord& r) { return sameKey(r, row); });
    return {};
}

bool KijunTimeInputModel::Save() const
{
    // Publishes first, so a failed write leaves the published table already replaced.
    replaceKijunTimeTable(copy_);
    return writeQelKijunFile();
}
