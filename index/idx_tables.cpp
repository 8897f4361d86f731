/*
 * Keeps the published index tables as shared pointers to const tables under one mutex, and answers
 * lookups against any IdxTables copy. Readers call currentIdxTables to copy the pointers, then
 * look up without holding a lock. Writers build a new table and swap the pointer, so a snapshot
 * taken earlier keeps seeing the old table. A lookup of an unknown distance on a live snapshot
 * adds that distance with a zero entry. On the main thread this happens at once. Other threads
 * queue the distance until the main thread next takes a snapshot or calls
 * applyPendingIdxDistances.
 */
#include "idx_tables.h"

#include "idx_text.h"
#include "dbaccess.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

#include <wx/thread.h>

using idxtext::cNumber;

namespace {

// ---------------------------------------------------------------- the published set

template <class T>
std::shared_ptr<const T> emptyTable()
{
    // One shared empty instance per table type, so a default IdxTables never holds a null table
    // pointer and needs no allocation per table.
    static const std::shared_ptr<const T> t = std::make_shared<const T>();
    return t;
}

std::mutex tablesMutex;
// Built on first use. Every read or write of it must hold tablesMutex.
IdxTables& published()
{
    static IdxTables t;
    return t;
}

// Distances read by worker threads, waiting for the GUI thread.
std::mutex pendingMutex;
// Both sets are guarded by pendingMutex. hasPending lets currentIdxTables skip that mutex when
// nothing is queued.
std::set<int32_t> pendingKyori;
std::set<int32_t> pendingPace;
std::atomic<bool> hasPending{false};

// Adds the missing distances to the published tables; caller holds tablesMutex.
void addDistancesLocked(const std::set<int32_t>& kyori, const std::set<int32_t>& pace)
{
    // A table is copied only at the first distance it lacks, and at most once per call. When every
    // distance is already present, nothing is replaced and snapshots keep sharing the same table.
    // Example: kyori {1200, 1600} with only 1600 present gives one copy, with 1200 added at index
    // 0.
    IdxTables& g = published();
    std::shared_ptr<KyoriIdxTable> newKyori;
    for (int32_t d : kyori) {
        if (g.kyori->count(d)) continue;
        if (!newKyori) newKyori = std::make_shared<KyoriIdxTable>(*g.kyori);
        newKyori->emplace(d, 0);
    }
    if (newKyori) g.kyori = std::move(newKyori);
    std::shared_ptr<StdPaceTable> newPace;
    for (int32_t d : pace) {
        if (g.stdPace->count(d)) continue;
        if (!newPace) newPace = std::make_shared<StdPaceTable>(*g.stdPace);
        newPace->emplace(d, StdPaceRecord{});
    }
    if (newPace) g.stdPace = std::move(newPace);
}

void noteMissingDistance(bool pace, int32_t distance)
{
    // On the main thread the distance goes straight into the published tables. The two set
    // arguments place it in the pace or the distance table according to `pace`.
    if (wxIsMainThread()) {
        std::lock_guard lock(tablesMutex);
        addDistancesLocked(pace ? std::set<int32_t>{} : std::set<int32_t>{distance},
                           pace ? std::set<int32_t>{distance} : std::set<int32_t>{});
        return;
    }
    // Worker threads only queue the distance. The release store pairs with the acquire load in
    // currentIdxTables, so a main thread that sees the flag also sees the queued entry.
    std::lock_guard lock(pendingMutex);
    (pace ? pendingPace : pendingKyori).insert(distance);
    hasPending.store(true, std::memory_order_release);
}

template <class T, class U>
void publish(std::shared_ptr<const T> IdxTables::*member, U&& table)
{
    // The new table is built before the lock is taken, so copying or moving a large table does not
    // hold up other readers.
    auto p = std::make_shared<const T>(std::forward<U>(table));
    std::lock_guard lock(tablesMutex);
    published().*member = std::move(p);
}

// ---------------------------------------------------------------- race codes and classes

bool raceDate(const std::string& racecode, IBPP::Date& out)
{
    // The first eight characters must be digits in the form yyyymmdd; for example, "20240105…"
    // gives 5 January 2024. A date that cannot exist, such as month 13, returns false.
    if (racecode.size() < 8 || !idxtext::allDigits(std::string_view(racecode).substr(0, 8))) return false;
    const int y = cNumber(racecode.substr(0, 4));
    const int m = cNumber(racecode.substr(4, 2));
    const int d = cNumber(racecode.substr(6, 2));
    if (!IBPP::Date::IsValid(y, m, d)) return false;
    out = IBPP::Date(y, m, d);
    return true;
}

// 0 for courses "05"-"09", 1 for "01"-"04" and "10", -1 otherwise.
int courseGroup(const std::string& place)
{
    // Example: "10" gives 1 and "07" gives 0. Both "00" and "1" give -1.
    if (place.size() != 2 || !idxtext::allDigits(place)) return -1;
    const int n = cNumber(place);
    if (n >= 5 && n <= 9) return 0;
    if ((n >= 1 && n <= 4) || n == 10) return 1;
    return -1;
}

// Turf (category 1) maps to column 0 or 1 and dirt (category 2) to column 2 or 3; the odd column
// is used when kigou.flag1 is set. Any other category has no column.
int surfaceColumn(const JVCodeTrackRecord& track, const JVCodeRaceKigouRecord& kigou)
{
    if (track.track_category == 1) return kigou.flag1 ? 1 : 0;
    if (track.track_category == 2) return kigou.flag1 ? 3 : 2;
    return -1;
}

// Class column 0-6, -1 for a condition outside the tables.
int classColumn(const std::string& jouken, const std::string& grade, bool slowPace)
{
    // With slowPace set, conditions "701" and "702" share column 0 with "703". The class and level
    // lookups pass false, so for them only "703" maps to 0. For "999", grade A gives 6, grades B
    // to D give 5, and any other grade gives 4.
    if (jouken == "703") return 0;
    if (slowPace && (jouken == "701" || jouken == "702")) return 0;
    if (jouken == "004" || jouken == "005" || jouken == "006") return 1;
    if (jouken == "009" || jouken == "010" || jouken == "011") return 2;
    if (jouken == "014" || jouken == "015" || jouken == "016" || jouken == "017") return 3;
    if (jouken == "999") {
        if (grade == "A") return 6;
        if (grade == "B" || grade == "C" || grade == "D") return 5;
        return 4;
    }
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- snapshots

IdxTables::IdxTables()
    : kijun(emptyTable<KijunTimeTable>()),
      baba(emptyTable<BabaIdxTable>()),
      classIdx(emptyTable<ClassIdxTable>()),
      level(emptyTable<LevelIdxTable>()),
      slowPace(emptyTable<SlowPaceTable>()),
      kyori(emptyTable<KyoriIdxTable>()),
      stdPace(emptyTable<StdPaceTable>())
{
}

IdxTables currentIdxTables()
{
    // Queued distances are merged before the copy, so the returned snapshot already holds them.
    // Other threads skip this step and leave the queue for the main thread.
    if (hasPending.load(std::memory_order_acquire) && wxIsMainThread()) applyPendingIdxDistances();
    std::lock_guard lock(tablesMutex);
    IdxTables t = published();
    // Only snapshots with live set report missing distances back to the published tables. The
    // stored set itself has live cleared by replaceIdxTables.
    t.live = true;
    return t;
}

void replaceKijunTimeTable(KijunTimeTable table) { publish(&IdxTables::kijun, std::move(table)); }
void replaceBabaIdxTable(BabaIdxTable table) { publish(&IdxTables::baba, std::move(table)); }
void replaceClassIdxTable(const ClassIdxTable& table) { publish(&IdxTables::classIdx, table); }
void replaceLevelIdxTable(const LevelIdxTable& table) { publish(&IdxTables::level, table); }
void replaceSlowPaceTable(const SlowPaceTable& table) { publish(&IdxTables::slowPace, table); }
void replaceKyoriIdxTable(KyoriIdxTable table) { publish(&IdxTables::kyori, std::move(table)); }
void replaceStdPaceTable(StdPaceTable table) { publish(&IdxTables::stdPace, std::move(table)); }

void replaceIdxTables(const IdxTables& tables)
{
    std::lock_guard lock(tablesMutex);
    // All seven table pointers are replaced under one lock, so a snapshot never mixes old and new
    // tables from this call.
    published() = tables;
    published().live = false;
}

// Queued distances are discarded together with the tables.
void resetIdxTables()
{
    {
        std::lock_guard lock(pendingMutex);
        pendingKyori.clear();
        pendingPace.clear();
        hasPending.store(false);
    }
    std::lock_guard lock(tablesMutex);
    published() = IdxTables();
}

void applyPendingIdxDistances()
{
    // The queues are swapped out under pendingMutex, and the merge then runs under tablesMutex.
    // The two locks are taken one after the other, never nested.
    std::set<int32_t> kyori, pace;
    {
        std::lock_guard lock(pendingMutex);
        kyori.swap(pendingKyori);
        pace.swap(pendingPace);
        hasPending.store(false, std::memory_order_release);
    }
    if (kyori.empty() && pace.empty()) return;
    std::lock_guard lock(tablesMutex);
    addDistancesLocked(kyori, pace);
}

size_t pendingIdxDistanceCount()
{
    std::lock_guard lock(pendingMutex);
    return pendingKyori.size() + pendingPace.size();
}

// ---------------------------------------------------------------- standard times

void putKijunTimeRecord(KijunTimeTable& table, const KijunTimeRecord& record)
{
    // Periods for each place stay sorted by start date. A record with a new start date opens a
    // period at its sorted position. Otherwise the record joins the matching period's list, sorted
    // by lowerBoundKijunTime, and an equal sort key replaces the existing record.
    std::vector<KijunTimePeriod>& periods = table[record.place];
    auto it = std::lower_bound(periods.begin(), periods.end(), record.validFrom,
                               [](const KijunTimePeriod& p, const IBPP::Date& d) { return p.start < d; });
    if (it == periods.end() || it->start > record.validFrom) {
        periods.insert(it, KijunTimePeriod{record.validFrom, {record}});
        return;
    }
    std::vector<KijunTimeRecord>& recs = it->records;
    auto pos = lowerBoundKijunTime(recs.begin(), recs.end(), record);
    if (pos != recs.end() && kijunTimeSortKey(*pos) == kijunTimeSortKey(record))
        *pos = record;
    else
        recs.insert(pos, record);
}

void putKijunTimeRecord(const KijunTimeRecord& record)
{
    std::lock_guard lock(tablesMutex);
    auto t = std::make_shared<KijunTimeTable>(*published().kijun);
    putKijunTimeRecord(*t, record);
    published().kijun = std::move(t);
}

void addKijunTimeEntry(KijunTimeTable& table, const IBPP::Date& start, const std::string& place,
                       const std::string& surface, const std::string& distance, const std::string& course,
                       const std::string& time, const std::string& last3f)
{
    KijunTimeRecord r;
    r.validFrom = start;
    r.place = place;
    r.surface = cNumber(surface);
    r.distance = cNumber(distance);
    r.course = cNumber(course);
    // The first character is multiplied by 600 and the rest is added; for example, "1345" gives
    // 600 + 345 = 945. An empty time leaves r.time at its default.
    if (!time.empty()) r.time = cNumber(time.substr(0, 1)) * 600 + cNumber(time.substr(1));
    r.last3f = cNumber(last3f);
    putKijunTimeRecord(table, r);
}

KijunTimeRecord getKijunTime(const IdxTables& tables, const std::string& racecode, bool turf, int distance,
                             bool outer)
{
    KijunTimeRecord none;
    none.time = kNoIdx;
    // Characters 8 and 9 of the race code are the course code that keys the table. Shorter codes
    // have no standard time.
    if (racecode.size() < 10) return none;
    const auto course = tables.kijun->find(racecode.substr(8, 2));
    if (course == tables.kijun->end() || course->second.empty()) return none;
    const std::vector<KijunTimePeriod>& periods = course->second;

    // With a single period, its records apply whatever the race date, and the date is not even
    // parsed.
    const KijunTimePeriod* period = &periods.back();
    if (periods.size() > 1) {
        IBPP::Date date;
        if (!raceDate(racecode, date)) return none;
        // The period whose start is on or before the date and whose successor
        // starts after it; before the first or from the last on: the last.
        auto after = std::upper_bound(periods.begin(), periods.end(), date,
                                      [](const IBPP::Date& d, const KijunTimePeriod& p) { return d < p.start; });
        if (after != periods.begin() && after != periods.end()) period = &*(after - 1);
    }

    KijunTimeRecord probe;
    probe.surface = turf ? 0 : 1;
    probe.distance = distance;
    probe.course = 0;
    const std::vector<KijunTimeRecord>& recs = period->records;
    const KijunTimeRecord* taken = nullptr;
    const int wanted = outer ? 1 : 0;
    // Every record with the same surface and distance is scanned, starting from course 0. The
    // first one found is kept as a fallback and replaced by any record whose course matches the
    // wanted one. So an outer request with no course-1 record still gets a time.
    for (auto it = lowerBoundKijunTime(recs.begin(), recs.end(), probe); it != recs.end(); ++it) {
        if (it->surface != probe.surface || it->distance != distance) break;
        if (!taken || it->course == wanted) taken = &*it;
    }
    if (!taken) return none;
    KijunTimeRecord r = *taken;
    // A zero in the table means no value and is reported as kNoIdx.
    if (r.time == 0) r.time = kNoIdx;
    if (r.last3f == 0) r.last3f = kNoIdx;
    return r;
}

KijunTimeRecord getKijunTime(const std::string& racecode, bool turf, int distance, bool outer)
{
    return getKijunTime(currentIdxTables(), racecode, turf, distance, outer);
}

// ---------------------------------------------------------------- track index

namespace {
BabaIdxTable::const_iterator findBaba(const BabaIdxTable& table, std::string_view key)
{
    // The binary search relies on the table being sorted by key, which putBabaIdxRecord maintains.
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const BabaIdxRecord& r, std::string_view k) { return r.key < k; });
    return it != table.end() && it->key == key ? it : table.end();
}
}  // namespace

void putBabaIdxRecord(BabaIdxTable& table, const BabaIdxRecord& record)
{
    // Inserting in key order, with replacement on an equal key, keeps the table sorted and its
    // keys unique.
    auto it = std::lower_bound(table.begin(), table.end(), record.key,
                               [](const BabaIdxRecord& r, const std::string& k) { return r.key < k; });
    if (it != table.end() && it->key == record.key)
        *it = record;
    else
        table.insert(it, record);
}

void putBabaIdxRecord(const BabaIdxRecord& record)
{
    std::lock_guard lock(tablesMutex);
    auto t = std::make_shared<BabaIdxTable>(*published().baba);
    putBabaIdxRecord(*t, record);
    published().baba = std::move(t);
}

bool findBabaIdxRecord(const BabaIdxTable& table, const std::string& key, BabaIdxRecord& out)
{
    // Only the first ten characters are compared, so a full race code finds its day's record.
    auto it = findBaba(table, std::string_view(key).substr(0, 10));
    if (it == table.end()) return false;
    out = *it;
    return true;
}

bool findBabaIdxRecord(const std::string& key, BabaIdxRecord& out)
{
    return findBabaIdxRecord(*currentIdxTables().baba, key, out);
}

int32_t getBabaIdx(const IdxTables& tables, const std::string& racecode, bool turf)
{
    // Characters 10 and 11 are the race number, 1 to 12, which indexes race[]; for example, "…05"
    // reads race[4]. A blank cell falls back to the day's turf or dirt value.
    if (racecode.size() < 12) return kNoIdx;
    const int n = cNumber(std::string_view(racecode).substr(10, 2));
    if (n < 1 || n > 12) return kNoIdx;
    auto it = findBaba(*tables.baba, std::string_view(racecode).substr(0, 10));
    if (it == tables.baba->end()) return kNoIdx;
    int32_t v = it->race[static_cast<size_t>(n - 1)];
    if (v == kBlankIdxCell) v = turf ? it->siba : it->dirt;
    // A provisional track has no index; 999 never enters a formula.
    return v == kBlankIdxCell ? kNoIdx : v;
}

int32_t getBabaIdx(const std::string& racecode, bool turf) { return getBabaIdx(currentIdxTables(), racecode, turf); }

// ---------------------------------------------------------------- class, level, slow pace

int32_t getClassIdx(const IdxTables& tables, const std::string& place, const std::string& shubetsu,
                    const JVCodeTrackRecord& track, const JVCodeRaceKigouRecord& kigou, const std::string& jouken,
                    const std::string& grade)
{
    // Kind "11" has no class index. Kind "12" uses row group 2 whatever the course; other kinds
    // use the course group. The row is group*4 plus the surface column; for example, course "05"
    // on dirt with flag1 gives 0*4+3 = 3.
    if (shubetsu == "11") return kNoIdx;
    const int group = shubetsu == "12" ? 2 : courseGroup(place);
    if (group < 0) return kNoIdx;
    const int sc = surfaceColumn(track, kigou);
    if (sc < 0) return kNoIdx;
    const int cc = classColumn(jouken, grade, false);
    if (cc < 0) return kNoIdx;
    return (*tables.classIdx)[static_cast<size_t>(group * 4 + sc)][static_cast<size_t>(cc)];
}

int32_t getClassIdx(const std::string& place, const std::string& shubetsu, const JVCodeTrackRecord& track,
                    const JVCodeRaceKigouRecord& kigou, const std::string& jouken, const std::string& grade)
{
    return getClassIdx(currentIdxTables(), place, shubetsu, track, kigou, jouken, grade);
}

float getClassIdxForDistance(const IdxTables& tables, const std::string& place, const std::string& shubetsu,
                             const JVCodeTrackRecord& track, const JVCodeRaceKigouRecord& kigou,
                             const std::string& jouken, const std::string& grade, int distance)
{
    const int32_t c = getClassIdx(tables, place, shubetsu, track, kigou, jouken, grade);
    // Missing class or distance indices yield -9999. Otherwise the class value is scaled by
    // k/(k+10); for example, c=50 and k=10 give 50/20*10 = 25. An unknown distance has k=0 and so
    // gives 0.
    if (c == kNoIdx || c == kBlankIdxCell) return -9999.0f;
    const int32_t k = getKyoriIdx(tables, distance);
    if (k + 10 <= 0) return -9999.0f;
    return static_cast<float>(c) / static_cast<float>(k + 10) * static_cast<float>(k);
}

float getClassIdxForDistance(const std::string& place, const std::string& shubetsu, const JVCodeTrackRecord& track,
                             const JVCodeRaceKigouRecord& kigou, const std::string& jouken, const std::string& grade,
                             int distance)
{
    return getClassIdxForDistance(currentIdxTables(), place, shubetsu, track, kigou, jouken, grade, distance);
}

int32_t getLevelIdx(const IdxTables& tables, const std::string& place, const JVCodeTrackRecord& track,
                    const JVCodeRaceKigouRecord& kigou, const std::string& jouken, const std::string& grade)
{
    const int group = courseGroup(place);
    if (group < 0) return kNoIdx;
    const int sc = surfaceColumn(track, kigou);
    if (sc < 0) return kNoIdx;
    const int cc = classColumn(jouken, grade, false);
    // The level table has no column for class 0, so "703" also yields kNoIdx, and every other
    // class reads one column lower.
    if (cc < 1) return kNoIdx;
    const int32_t v = (*tables.level)[static_cast<size_t>(group * 4 + sc)][static_cast<size_t>(cc - 1)];
    // A blank cell is no standard level: every reader shows level minus this,
    // and 999 would print as a standard with a difference of about -950.
    return v == kBlankIdxCell ? kNoIdx : v;
}

int32_t getLevelIdx(const std::string& place, const JVCodeTrackRecord& track, const JVCodeRaceKigouRecord& kigou,
                    const std::string& jouken, const std::string& grade)
{
    return getLevelIdx(currentIdxTables(), place, track, kigou, jouken, grade);
}

int32_t getSlowPaceDefault(const IdxTables& tables, int row, const std::string& jouken, const std::string& grade)
{
    // Row 0 holds the turf thresholds and row 1 the dirt thresholds, as makeSlowPaceCheck reads
    // them.
    if (row < 0 || row > 1) return kNoIdx;
    const int cc = classColumn(jouken, grade, true);
    if (cc < 0) return kNoIdx;
    const int32_t v = (*tables.slowPace)[static_cast<size_t>(row)][static_cast<size_t>(cc)];
    // A blank cell is no threshold, not a threshold of 999.
    return v == kBlankIdxCell ? kNoIdx : v;
}

int32_t getSlowPaceDefault(int row, const std::string& jouken, const std::string& grade)
{
    return getSlowPaceDefault(currentIdxTables(), row, jouken, grade);
}

SlowPaceCheck makeSlowPaceCheck(const IdxTables& tables, const std::optional<std::pair<int32_t, int32_t>>& override,
                                const std::string& jouken, const std::string& grade)
{
    SlowPaceCheck c;
    const int32_t defSiba = getSlowPaceDefault(tables, 0, jouken, grade);
    const int32_t defDirt = getSlowPaceDefault(tables, 1, jouken, grade);
    if (!override) {
        c.siba = defSiba;
        c.dirt = defDirt;
        return c;
    }
    // With an override, its values become the thresholds and blank cells in it become kNoIdx. The
    // table defaults are kept alongside.
    c.modified = true;
    c.siba = override->first == kBlankIdxCell ? kNoIdx : override->first;
    c.dirt = override->second == kBlankIdxCell ? kNoIdx : override->second;
    c.defaultSiba = defSiba;
    c.defaultDirt = defDirt;
    return c;
}

SlowPaceCheck getSlowPaceCheck(const std::string& racecode, const std::string& jouken, const std::string& grade)
{
    return getSlowPaceCheck(currentIdxTables(), racecode, jouken, grade);
}

SlowPaceCheck getSlowPaceCheck(const IdxTables& tables, const std::string& racecode, const std::string& jouken,
                               const std::string& grade)
{
    // A row in the user database for this race code overrides the defaults; only its first row is
    // used.
    const auto rows = sqlExecute<DbId::User>("SELECT siba,dirt FROM slow_check_mod WHERE racecode=?", racecode);
    if (rows.empty()) return makeSlowPaceCheck(tables, std::nullopt, jouken, grade);
    const std::pair<int32_t, int32_t> own{ibppGet<int>(rows.front(), 1), ibppGet<int>(rows.front(), 2)};
    return makeSlowPaceCheck(tables, own, jouken, grade);
}

// ---------------------------------------------------------------- distance index, pace standard

int32_t getKyoriIdx(const IdxTables& tables, int distance)
{
    auto it = tables.kyori->find(distance);
    if (it != tables.kyori->end()) return it->second;
    // An unknown distance yields 0. On a live snapshot it is also recorded, so the published table
    // gains that distance with index 0.
    if (tables.live) noteMissingDistance(false, distance);
    return 0;
}

int32_t getKyoriIdx(int distance) { return getKyoriIdx(currentIdxTables(), distance); }

StdPaceRecord getStdPace(const IdxTables& tables, int distance)
{
    auto it = tables.stdPace->find(distance);
    if (it != tables.stdPace->end()) return it->second;
    if (tables.live) noteMissingDistance(true, distance);
    return StdPaceRecord{};
}

StdPaceRecord getStdPace(int distance) { return getStdPace(currentIdxTables(), distance); }

// ---------------------------------------------------------------- display

wxString formatIdxValue(int32_t value)
{
    // Below -9948 prints "---", which includes the -9999 from getClassIdxForDistance. Values from
    // -9948 to -100 are clamped to "-99". All others are printed at least three wide.
    if (value < -9948) return wxS("---");
    if (value < -99) return wxS("-99");
    return wxString::Format(wxS("%3d"), value);
}
