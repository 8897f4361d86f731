/*
 * Fills the per-race grids of a course's results page and works out each runner's rank letters on
 * background threads. ReadCourse fetches payouts, marks and check lists for all races of a course
 * at once; SetMarksAndChecks lets a grid helper take such maps so its next LoadRows skips its own
 * queries. LoadRows writes every column but the rank column; a KakosouGetter started by Run then
 * reads the runners' earlier runs on a worker thread, evaluates them and posts the summaries to
 * the GUI thread, where SetRankLetters fills that column. WorkerRegistry tracks those threads so
 * they can be waited for or told to stop, and a shared handle the helper nulls in its destructor
 * keeps late results from reaching a destroyed grid.
 */
#include "seiseki_ichiran_grid.h"

#include "check_uma.h"
#include "dbaccess.h"
#include "db_error_report.h"
#include "format.h"
#include "grid_text_fit.h"
#include "idx_rows.h"
#include "jvcode.h"
#include "mdi_child.h"
#include "openers.h"
#include "race_helpers.h"
#include "sql_list.h"
#include "text_convert.h"
#include "user_setting.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <wx/app.h>

// Only races of one course and day with results (stage "3" to "7"), by race number; LoadRows reads
// columns 1, 11 and 12 of a row as race code, track and distance.
const char* const SeisekiIchiranRaceItemCreater::RaceSQL =
    "SELECT racecode,data_kubun,place,racenum,rn_hondai,rn_6,shubetsu,jouken,grade,juuryou_shubetsu,track,kyori,"
    "tenkou,siba_joutai,dirt_joutai,hassou_zikoku,touroku_tousuu FROM race WHERE kaisaibi=? AND place=? AND "
    "( data_kubun BETWEEN '3' AND '7' ) ORDER BY racenum";
// Runner columns by position: 2 horse code, 3 frame, 4 horse number, 15 kakutei, 16 ijou;
// sortByChakujun, LoadRows and OnCellAction all depend on this order.
const char* const SeisekiIchiranRaceItemCreater::RaceUmaSQL =
    "SELECT racecode,umacode,wakuban,umaban,umaname,sex,barei,jockey_name,jockey_code,trainer_name,trainer_code,"
    "touzai,futan,jockey_minarai,kakutei,ijou,souha_time,last_3f,tsuukajun,tanshou_odds,tanshou_ninkijun FROM "
    "raceuma WHERE kaisaibi=? AND place=? AND ( data_kubun BETWEEN '3' AND '7' )";
// "||''" keeps the engine off the race code's range: the field's horses are
// found by their code, not every earlier race probed for them.
const char* const SeisekiIchiranRaceItemCreater::KakoSQL =
    "SELECT ru.racecode,r.touroku_tousuu,track,shubetsu,kyori,umacode,umaban,wakuban,futan,kakutei,ijou,souha_time,"
    "last_3f,tsuukajun FROM raceuma ru INNER JOIN race r ON r.racecode=ru.racecode WHERE ru.racecode||''<? AND "
    "ru.umacode IN( ?... ) AND ( ru.data_kubun='7' %s ) ORDER BY umacode ASC,ru.racecode DESC";
// The race code is column 7 in both payout queries; ReadCourse keys its maps by it.
const char* const SeisekiIchiranRaceItemCreater::HaraimodosiInfoSQL =
    "SELECT fuseiritsu_flags , tokubarai_flags, henkan_flags, henkan_umaban, henkan_wakuban, henkan_douwaku, racecode "
    "FROM haraimodosiinfo WHERE racecode IN(?...)";
const char* const SeisekiIchiranRaceItemCreater::HaraimodosiSQL =
    "SELECT sikibetsu,umaban,haraimodosi,ninkijun,sort_order,is_douchaku,racecode FROM haraimodosi WHERE racecode "
    "IN(?...) ORDER BY racecode,sikibetsu,sort_order";

namespace {

const char* const kNoUmacode = "0000000000";

// Every worker of the process: the program's end waits for them.
class WorkerRegistry {
public:
    static WorkerRegistry& instance()
    {
        static WorkerRegistry* r = new WorkerRegistry;  // outlives every static that a worker might use
        return *r;
    }

    // Finished threads are joined before the new one is added, so the map holds only threads not
    // yet reaped.
    void start(std::function<void()> body)
    {
        std::lock_guard lock(mutex_);
        reapLocked();
        const int id = next_++;
        // running_ rises while the lock is held, so a waitAll that locks after this call cannot
        // miss the new worker.
        ++running_;
        // A thread cannot join itself; it only records its id, and a later start or waitAll joins
        // it in reapLocked.
        threads_.emplace(id, std::thread([this, id, body = std::move(body)]() mutable {
            body();
            body = nullptr;  // the captured rows go before the program may end
            std::lock_guard lock(mutex_);
            finished_.push_back(id);
            --running_;
            cv_.notify_all();
        }));
    }

    void waitAll(bool stop)
    {
        // stopping_ is set before the lock so workers polling stopping() see it at once, and it is
        // cleared once every worker is gone so later workers run normally.
        if (stop) stopping_ = true;
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return running_ == 0; });
        reapLocked();
        stopping_ = false;
    }

    bool stopping() const { return stopping_; }
    int running()
    {
        std::lock_guard lock(mutex_);
        return running_;
    }

private:
    // Needs mutex_ held; an id not in threads_ is skipped.
    void reapLocked()
    {
        for (int id : finished_) {
            auto it = threads_.find(id);
            if (it == threads_.end()) continue;
            it->second.join();
            threads_.erase(it);
        }
        finished_.clear();
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::map<int, std::thread> threads_;
    std::vector<int> finished_;
    int next_ = 0;
    int running_ = 0;
    // Atomic so workers can read stopping() without the mutex.
    std::atomic<bool> stopping_{false};
};

// One process-wide reader, starting as ReadPastRuns, that every worker calls; SetPastRunReader
// replaces it.
SeisekiPastRunReader& pastRunReader()
{
    static SeisekiPastRunReader reader = &SeisekiIchiranRaceItemCreater::KakosouGetter::ReadPastRuns;
    return reader;
}

// A kakutei of 0 sorts as 999, after every placed runner.
int chakujunKey(const IBPP::Row& r)
{
    const int k = ibppGet<int>(r, 15);
    return k == 0 ? 999 : k;
}

// A default-constructed colour, which is not Ok; it replaces a colour set on the cell before.
wxColour noColour() { return wxColour(); }

}  // namespace

void waitForSeisekiIchiranWorkers(bool stop) { WorkerRegistry::instance().waitAll(stop); }
bool seisekiIchiranWorkersStopping() { return WorkerRegistry::instance().stopping(); }
int runningSeisekiIchiranWorkers() { return WorkerRegistry::instance().running(); }

// Stable, by kakutei then horse number: orders 2, 0, 1 come out 1, 2, 0, and two runners placed 1
// go by the lower horse number.
void sortByChakujun(std::vector<IBPP::Row>::iterator first, std::vector<IBPP::Row>::iterator last)
{
    std::stable_sort(first, last, [](const IBPP::Row& a, const IBPP::Row& b) {
        const int ka = chakujunKey(a), kb = chakujunKey(b);
        if (ka != kb) return ka < kb;
        return ibppGet<int>(a, 4) < ibppGet<int>(b, 4);
    });
}

// ---------------------------------------------------------------- worker

SeisekiIchiranRaceItemCreater::KakosouGetter::KakosouGetter(IBPP::Row race, std::vector<IBPP::Row> runners,
                                                            GridSeisekiIchiranSenrekiHelper* helper)
    : race_(std::move(race)), runners_(std::move(runners)), ctx_(IdxContext::current()),
      removeChihouKaigai_(getUserSettingLong("RemoveChihouKaigaiSenreki", 0) != 0),
      target_(helper ? helper->Handle() : std::weak_ptr<GridSeisekiIchiranSenrekiHelper*>())
{
}

// An empty reader restores ReadPastRuns.
void SeisekiIchiranRaceItemCreater::KakosouGetter::SetPastRunReader(SeisekiPastRunReader reader)
{
    pastRunReader() = reader ? std::move(reader) : SeisekiPastRunReader(&KakosouGetter::ReadPastRuns);
}

std::vector<IBPP::Row> SeisekiIchiranRaceItemCreater::KakosouGetter::ReadPastRuns(
    const std::string& racecode, const std::vector<std::string>& umacodes, bool removeChihouKaigai)
{
    // Unregistered horses share one code: their runs are nobody's.
    std::vector<std::string> codes;
    // Codes are kept in first-seen order without repeats, so a horse listed twice is queried once.
    std::set<std::string> seen;
    for (const std::string& c : umacodes)
        if (c != kNoUmacode && !c.empty() && seen.insert(c).second) codes.push_back(c);
    // Fills %s in KakoSQL: with removeChihouKaigai only stage "7" runs count, otherwise stages "A"
    // and "B" are added.
    const std::string sql =
        wxString::Format(KakoSQL, removeChihouKaigai ? "" : " OR ru.data_kubun='A' OR ru.data_kubun='B'")
            .ToStdString();
    return sqlExecuteList<DbId::JV>(sql, codes, racecode);
}

std::optional<UmaIdxSummaryMap> SeisekiIchiranRaceItemCreater::KakosouGetter::Entry()
{
    // A stop is checked before and after the query, so one requested meanwhile drops the result.
    if (WorkerRegistry::instance().stopping()) return std::nullopt;
    try {
        const std::string racecode = ibppGet<std::string>(race_, 1);
        std::vector<std::string> codes;
        codes.reserve(runners_.size());
        for (const IBPP::Row& r : runners_) codes.push_back(ibppGet<std::string>(r, 2));
        const std::vector<IBPP::Row> rows = pastRunReader()(racecode, codes, removeChihouKaigai_);
        if (WorkerRegistry::instance().stopping()) return std::nullopt;
        std::map<std::string, std::vector<IBPP::Row>> pastRows;
        // Past runs are grouped by horse code, column 6 of KakoSQL; each horse keeps the query's
        // descending race-code order.
        for (const IBPP::Row& r : rows) pastRows[ibppGet<std::string>(r, 6)].push_back(r);
        RaceEvaluation ev = evaluateRace(race_, runners_, pastRows, idx_layout::kResultsList, ctx_);
        // raceLevel and senkoAve stay on the getter; Run passes on only the summaries.
        raceLevel = ev.measures.raceLevel;
        senkoAve = ev.measures.senkoAve;
        return std::move(ev.summaries);
    } catch (const std::exception&) {
        return std::nullopt;  // the rank column stays empty
    }
}

// The unique_ptr becomes a shared_ptr because std::function needs a copyable callable, which a
// lambda owning a unique_ptr is not.
void SeisekiIchiranRaceItemCreater::KakosouGetter::Run(std::unique_ptr<KakosouGetter> getter)
{
    std::shared_ptr<KakosouGetter> g(std::move(getter));
    WorkerRegistry::instance().start([g] {
        std::optional<UmaIdxSummaryMap> result = g->Entry();
        // Nothing is posted when evaluation failed, a stop is under way or there is no application
        // object.
        if (!result || WorkerRegistry::instance().stopping() || !wxTheApp) return;
        // The callback captures only the weak handle and the moved summaries, so the getter is
        // released on the worker when its body is cleared.
        wxTheApp->CallAfter([target = g->target_, summaries = std::move(*result)] {
            auto handle = target.lock();
            // The handle fails to lock once the helper's shared pointer is gone, and holds nullptr
            // once its destructor ran; either way the summaries are dropped.
            if (handle && *handle) (*handle)->SetRankLetters(summaries);
        });
    });
}

// ---------------------------------------------------------------- grid

namespace {

struct Column {
    const char* label;
    int width;
};
// One entry per grid column in display order; widths are unscaled and go through ScaleWidth.
const Column kColumns[GridSeisekiIchiranSenrekiHelper::kColumnCount] = {
    {"着順", 32}, {"枠", 20},   {"馬", 20},   {"印", 20},     {"馬名", 92}, {"性齢", 32},
    {"騎手", 55}, {"斤量", 46}, {"タイム", 46}, {"指数", 132}, {"通過順位", 60}, {"上3F", 46},
    {"人", 20},   {"調教師", 55}, {"所属", 32}, {"ランク", 32}};

}  // namespace

// self_ is the shared cell behind Handle(), which workers keep as a weak pointer to reach this
// helper later.
GridSeisekiIchiranSenrekiHelper::GridSeisekiIchiranSenrekiHelper()
    : self_(std::make_shared<GridSeisekiIchiranSenrekiHelper*>(this))
{
}

// Clearing the pointee first means any copy of the handle still alive reads nullptr instead of a
// dangling helper.
GridSeisekiIchiranSenrekiHelper::~GridSeisekiIchiranSenrekiHelper()
{
    *self_ = nullptr;
    self_.reset();
}

void GridSeisekiIchiranSenrekiHelper::SetupGrid()
{
    GridSenrekiHelper::SetupGrid();
    // Columns the base setup added are removed so the grid has exactly kColumnCount, labelled from
    // kColumns.
    if (grid->GetNumberCols() > 0) grid->DeleteCols(0, grid->GetNumberCols());
    grid->AppendCols(kColumnCount);
    for (int c = 0; c < kColumnCount; ++c) {
        grid->SetColLabelValue(c, u8(kColumns[c].label));
        grid->SetColSize(c, ScaleWidth(kColumns[c].width));
    }
    widenColumnsToHeadings(*grid);
    grid->ForceRefresh();
}

namespace {

// Marks of the races (column 3 the horse, 4 the race).
std::vector<IBPP::Row> readMarks(const std::vector<std::string>& racecodes)
{
    return sqlExecuteList<DbId::User>("SELECT s.id,m.sirusi,s.umacode,s.racecode FROM yosou_sirusi s INNER JOIN "
                                      "yosou_sirusi_master m ON s.id=m.id WHERE s.racecode IN(?...)",
                                      racecodes);
}

// Check lists of the horses (column 4 the horse).
std::vector<IBPP::Row> readChecks(const std::vector<std::string>& umacodes)
{
    return sqlExecuteList<DbId::User>("SELECT cu.id,m.name,m.color,cu.umacode FROM check_uma cu INNER JOIN "
                                      "check_uma_master m ON cu.id=m.id WHERE cu.umacode IN(?...)",
                                      umacodes);
}

std::vector<std::string> distinctCodes(const std::vector<IBPP::Row>& rows, int col)
{
    std::set<std::string> seen;
    std::vector<std::string> out;
    for (const IBPP::Row& r : rows)
        if (seen.insert(ibppGet<std::string>(r, col)).second) out.push_back(ibppGet<std::string>(r, col));
    return out;
}

}  // namespace

// One query per table for every race of the course instead of one per race.
SeisekiIchiranRaceItemCreater::CourseReads SeisekiIchiranRaceItemCreater::ReadCourse(
    const std::vector<IBPP::Row>& races, const std::vector<IBPP::Row>& runners)
{
    CourseReads out;
    const std::vector<std::string> racecodes = distinctCodes(races, 1);
    for (const IBPP::Row& r : sqlExecuteList<DbId::JV>(HaraimodosiInfoSQL, racecodes))
        out.payoutInfo.emplace(ibppGet<std::string>(r, 7), r);  // a race's first row, as its own read took
    for (const IBPP::Row& r : sqlExecuteList<DbId::JV>(HaraimodosiSQL, racecodes))
        out.payouts[ibppGet<std::string>(r, 7)].push_back(r);
    // Marks are keyed by race, then horse; checks by horse alone; for a duplicate key the later
    // row wins.
    for (const IBPP::Row& r : readMarks(racecodes)) out.marks[ibppGet<std::string>(r, 4)][ibppGet<std::string>(r, 3)] = r;
    for (const IBPP::Row& r : readChecks(distinctCodes(runners, 2))) out.checks[ibppGet<std::string>(r, 4)] = r;
    return out;
}

// The per-race path LoadRows takes when no maps were given: marks of this race only, checks of the
// grid's horses.
void GridSeisekiIchiranSenrekiHelper::LoadMarksAndChecks()
{
    marks.clear();
    const std::string racecode = raceRow ? ibppGet<std::string>(raceRow, 1) : std::string();
    for (const IBPP::Row& r : readMarks({racecode})) marks[ibppGet<std::string>(r, 3)] = r;
    checks.clear();
    std::vector<std::string> codes;
    for (const IBPP::Row& r : rows) codes.push_back(ibppGet<std::string>(r, 2));
    for (const IBPP::Row& r : readChecks(codes)) checks[ibppGet<std::string>(r, 4)] = r;
}

// The maps serve one LoadRows only; that call clears marksGiven_, so a later reload queries again.
void GridSeisekiIchiranSenrekiHelper::SetMarksAndChecks(std::map<std::string, IBPP::Row> raceMarks,
                                                        std::map<std::string, IBPP::Row> horseChecks)
{
    marks = std::move(raceMarks);
    checks = std::move(horseChecks);
    marksGiven_ = true;
}

// raceRow must be set; every row is rebuilt and the rank column is left for SetRankLetters.
void GridSeisekiIchiranSenrekiHelper::LoadRows()
{
    if (table->GetNumberRows() > 0) grid->DeleteRows(0, table->GetNumberRows());
    grid->AppendRows(static_cast<int>(rows.size()));
    if (marksGiven_) marksGiven_ = false;
    else LoadMarksAndChecks();
    const std::string racecode = ibppGet<std::string>(raceRow, 1);
    const JVCodeTrackRecord track = getJVCodeTrack(ibppGet<std::string>(raceRow, 11));
    const int kyori = ibppGet<int>(raceRow, 12);
    const IdxContext ctx = IdxContext::current();
    auto centre = [&](int r, int c) { grid->SetCellAlignment(r, c, wxALIGN_CENTRE, wxALIGN_CENTRE); };

    for (size_t i = 0; i < rows.size(); ++i) {
        const IBPP::Row& u = rows[i];
        const int r = static_cast<int>(i);
        const std::string umacode = ibppGet<std::string>(u, 2);

        // A nonzero kakutei shows as "N着"; 0 shows the ijou name, or "--" when its code is "0".
        const int kakutei = ibppGet<int>(u, 15);
        if (kakutei != 0) {
            grid->SetCellValue(r, 0, wxString::Format(u8("%d着"), kakutei));
        } else {
            const JVCodeRecord ijou = getJVCodeIjou(ibppGet<std::string>(u, 16));
            grid->SetCellValue(r, 0, ijou.code == "0" ? wxString("--") : wxString(ijou.name2));
        }
        // Places 1 to 3 get red, blue or green paired with white; every other value, 0 included,
        // light grey with black.
        switch (kakutei) {
        case 1: SetCellColours(r, 0, wxColour(255, 0, 0), *wxWHITE); break;
        case 2: SetCellColours(r, 0, wxColour(0, 0, 255), *wxWHITE); break;
        case 3: SetCellColours(r, 0, wxColour(0, 128, 0), *wxWHITE); break;
        default: SetCellColours(r, 0, wxColour(216, 216, 216), *wxBLACK); break;
        }
        centre(r, 0);

        // A frame or horse number of 0 shows a dash.
        const int waku = ibppGet<int>(u, 3);
        grid->SetCellValue(r, 1, waku != 0 ? u8(getCircledNumber(waku)) : wxString("-"));
        centre(r, 1);
        const int umaban = ibppGet<int>(u, 4);
        grid->SetCellValue(r, 2, umaban != 0 ? wxString::Format("%d", umaban) : wxString("--"));
        centre(r, 2);
        auto mark = marks.find(umacode);
        grid->SetCellValue(r, 3, mark != marks.end() ? ibppGetWxString(mark->second, 2) : wxString());
        centre(r, 3);

        grid->SetCellValue(r, 4, ibppGetWxString(u, 5));
        auto check = checks.find(umacode);
        // A horse on a check list takes that list's colour through readCheckUmaInfo; other horses
        // get noColour.
        if (check != checks.end()) {
            CheckUmaInfo info;
            readCheckUmaInfo(check->second, info);
            grid->SetCellBackgroundColour(r, 4, info.colour);
        } else {
            grid->SetCellBackgroundColour(r, 4, noColour());
        }

        grid->SetCellValue(r, 5, wxString::Format("%s%d", wxString(getJVCodeHorseSex(ibppGet<std::string>(u, 6)).name2),
                                                  ibppGet<int>(u, 7)));
        centre(r, 5);
        grid->SetCellValue(r, 6, ibppGetWxString(u, 8));
        // Apprentice mark, then futan in tenths: 570 gives "57.0" after the mark.
        grid->SetCellValue(r, 7, wxString::Format("%s%1.1f", wxString(getJVCodeMinarai(ibppGet<int>(u, 14)).name1),
                                                  ibppGet<int>(u, 13) / 10.0));
        centre(r, 7);
        grid->SetCellValue(r, 8, wxString(formatSouhaTime(ibppGet<int>(u, 17))));
        centre(r, 8);

        SpeedIdxResult idx;
        // Indices are computed here from the runner's own row, unlike the rank letters, which come
        // later from a worker.
        calcSpeedIdx(idx, racecode, track, kyori, u, idx_layout::kResultsListRunner, ctx);
        SetIdxCellRenderer(r, 9, idx.speedIdx, idx.paceIdx, idx.senkoIdx, idx.agariIdx);
        SetTsuukajunCellRenderer(r, 10, ibppGet<std::string>(u, 19));

        // Only 101 to 998 are shown, in tenths: 345 gives "34.5"; 0, 999 and any other value show
        // "--.-".
        const int last3f = ibppGet<int>(u, 18);
        grid->SetCellValue(r, 11, last3f >= 101 && last3f <= 998 ? wxString::Format("%2.1f", last3f / 10.0)
                                                                 : wxString("--.-"));
        centre(r, 11);
        const int ninki = ibppGet<int>(u, 21);
        grid->SetCellValue(r, 12, ninki != 0 ? wxString::Format("%d", ninki) : wxString("--"));
        centre(r, 12);
        grid->SetCellValue(r, 13, ibppGetWxString(u, 10));
        grid->SetCellValue(r, 14, wxString(getJVCodeTouzai(ibppGet<std::string>(u, 12)).name1));
    }
    widenColumnsToTexts(*grid);
}

// Up to three letters, each only when its rank is in range: abcdRank 1, best rank 0 and aveRank 3
// give "BXd".
wxString GridSeisekiIchiranSenrekiHelper::RankLetters(const UmaIdxSummary& s, const IdxSettings& settings)
{
    wxString text;
    if (s.abcdRank >= 0 && s.abcdRank <= 3) text += wxUniChar("ABCD"[s.abcdRank]);
    // The useAdjSpeedIdx setting picks the adjusted or the raw recent-best rank.
    const int x = settings.useAdjSpeedIdx != 0 ? s.recentBestAdjRank : s.recentBestRank;
    if (x >= 0 && x <= 2) text += wxUniChar("XYZ"[x]);
    // The raw average rank, whatever "UseAdjSpeedIdx" says.
    if (s.aveRank >= 0 && s.aveRank <= 3) text += wxUniChar("abcd"[s.aveRank]);
    return text;
}

void GridSeisekiIchiranSenrekiHelper::SetRankLetters(const UmaIdxSummaryMap& summaries)
{
    if (!grid || !table) return;
    const IdxSettings settings = IdxSettings::fromUserSettings();
    const UmaIdxSummary none;
    // Bounded by both the loaded rows and the grid's rows; a horse without a summary gets the
    // letters of a default summary, and any letters get a light red background.
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < table->GetNumberRows(); ++i) {
        const int r = static_cast<int>(i);
        auto it = summaries.find(ibppGet<std::string>(rows[i], 2));
        const wxString text = RankLetters(it != summaries.end() ? it->second : none, settings);
        grid->SetCellValue(r, kRankCol, text);
        grid->SetCellAlignment(r, kRankCol, wxALIGN_CENTRE, wxALIGN_CENTRE);
        grid->SetCellBackgroundColour(r, kRankCol, text.empty() ? noColour() : wxColour(255, 192, 192));
    }
    // The width taken before widening tells whether the new letters grew the rank column; only
    // then is onRankColumnWidened called.
    const int width = grid->GetColSize(kRankCol);
    widenColumnsToTexts(*grid);
    // The letters came after the grid's owner laid it out.
    if (grid->GetColSize(kRankCol) != width && onRankColumnWidened) onRankColumnWidened(*grid);
    grid->ForceRefresh();
}

void GridSeisekiIchiranSenrekiHelper::OnCellAction(int row, int col)
{
    if (!grid || row < 0 || static_cast<size_t>(row) >= rows.size()) return;
    MDIParentEx* parent = findMDIParentFrame(grid);
    if (!parent) return;
    // The row is copied so the opener works on its own copy.
    const IBPP::Row u = rows[static_cast<size_t>(row)];
    runReportingDbError([&] {
        // Horse name, jockey and trainer columns open a profile by the code in columns 2, 9 and
        // 11; other columns do nothing.
        switch (col) {
        case 4: opener::openUmaProfile(parent, ibppGet<std::string>(u, 2)); break;
        case 6: opener::openJockeyProfile(parent, ibppGet<std::string>(u, 9)); break;
        case 13: opener::openTrainerProfile(parent, ibppGet<std::string>(u, 11)); break;
        default: break;
        }
    });
}
