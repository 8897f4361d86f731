/*
 * Turns database rows into the plain run, runner and race values the speed-index code works on,
 * reading each column at the position an EvalRowLayout or SpeedIdxColumns gives. readPastRun,
 * readRunner and readRaceInfo each read one row. evaluateRace reads the race row, every runner row
 * and the past rows grouped by horse code, fetches the race's slow-pace thresholds, and passes all
 * of it to the evaluateRace overload that takes plain data. The overloads without an IdxContext
 * take IdxContext::current() at call time.
 */
#include "idx_rows.h"

#include "dbaccess.h"

namespace {

// A NULL column becomes an empty optional, so a run with no recorded time or last three furlongs
// stays distinct from a value of zero.
std::optional<int32_t> optionalInt(const IBPP::Row& row, int col)
{
    if (row->IsNull(col)) return std::nullopt;
    return ibppGet<int>(row, col);
}

// The track code is looked up once; the inner/outer value is written only when the caller passes
// somewhere to put it.
int32_t trackCategoryOf(const std::string& code, int32_t* uchiSoto = nullptr)
{
    const JVCodeTrackRecord track = getJVCodeTrack(code);
    if (uchiSoto) *uchiSoto = track.uchi_soto;
    return track.track_category;
}

}  // namespace

PastRun readPastRun(const IBPP::Row& row, const EvalRowLayout& l)
{
    PastRun run;
    run.racecode = ibppGet<std::string>(row, l.pastRacecode);
    run.track = ibppGet<std::string>(row, l.pastTrack);
    // The category and inner/outer flag both come from the track code just read, so pastTrack must
    // hold a code that getJVCodeTrack knows.
    run.trackCategory = trackCategoryOf(run.track, &run.uchiSoto);
    run.kyori = ibppGet<int>(row, l.pastKyori);
    run.souhaTime = optionalInt(row, l.speed.souhaTime);
    run.last3f = optionalInt(row, l.speed.last3f);
    run.futan = ibppGet<int>(row, l.speed.futan);
    run.ijou = ibppGet<std::string>(row, l.pastIjou);
    run.tsuukajun = ibppGet<std::string>(row, l.pastTsuukajun);
    run.tourokuTousuu = ibppGet<int>(row, l.pastTourokuTousuu);
    return run;
}

Runner readRunner(const IBPP::Row& row, const EvalRowLayout& l)
{
    return Runner{ibppGet<std::string>(row, l.runnerUmacode), ibppGet<std::string>(row, l.runnerIjou),
                  ibppGet<int>(row, l.runnerFutan)};
}

RaceInfo readRaceInfo(const IBPP::Row& row, const EvalRowLayout& l)
{
    RaceInfo race;
    race.racecode = ibppGet<std::string>(row, l.raceRacecode);
    race.trackCategory = trackCategoryOf(ibppGet<std::string>(row, l.raceTrack));
    race.jouken = ibppGet<std::string>(row, l.raceJouken);
    race.grade = ibppGet<std::string>(row, l.raceGrade);
    return race;
}

// Only time, last three furlongs and weight are read from the row. The race code, track fields and
// distance come from the caller's own values, so this works with rows that have no full
// EvalRowLayout.
void calcSpeedIdx(SpeedIdxResult& out, const std::string& racecode, const JVCodeTrackRecord& track, int kyori,
                  const IBPP::Row& row, const SpeedIdxColumns& columns, const IdxContext& ctx)
{
    PastRun run;
    run.racecode = racecode;
    run.track = track.code;
    run.trackCategory = track.track_category;
    run.uchiSoto = track.uchi_soto;
    run.kyori = kyori;
    run.souhaTime = optionalInt(row, columns.souhaTime);
    run.last3f = optionalInt(row, columns.last3f);
    run.futan = ibppGet<int>(row, columns.futan);
    calcSpeedIdx(out, run, ctx);
}

void calcSpeedIdx(SpeedIdxResult& out, const std::string& racecode, const JVCodeTrackRecord& track, int kyori,
                  const IBPP::Row& row, const SpeedIdxColumns& columns)
{
    calcSpeedIdx(out, racecode, track, kyori, row, columns, IdxContext::current());
}

RaceEvaluation evaluateRace(const IBPP::Row& raceRow, const std::vector<IBPP::Row>& runnerRows,
                            const std::map<std::string, std::vector<IBPP::Row>>& pastRows,
                            const EvalRowLayout& layout)
{
    return evaluateRace(raceRow, runnerRows, pastRows, layout, IdxContext::current());
}

RaceEvaluation evaluateRace(const IBPP::Row& raceRow, const std::vector<IBPP::Row>& runnerRows,
                            const std::map<std::string, std::vector<IBPP::Row>>& pastRows,
                            const EvalRowLayout& layout, const IdxContext& ctx)
{
    const RaceInfo race = readRaceInfo(raceRow, layout);
    std::vector<Runner> runners;
    runners.reserve(runnerRows.size());
    for (const IBPP::Row& r : runnerRows) runners.push_back(readRunner(r, layout));
    PastRunMap runs;
    // Each horse code present in pastRows gets its own list, even when its row vector is empty.
    for (const auto& [umacode, rows] : pastRows) {
        std::vector<PastRun>& list = runs[umacode];
        list.reserve(rows.size());
        for (const IBPP::Row& r : rows) list.push_back(readPastRun(r, layout));
    }
    // A per-race override in the user database takes precedence over the table defaults for the
    // race's condition and grade. The defaults come from ctx.tables, the same snapshot the
    // evaluation uses.
    const SlowPaceCheck slow = getSlowPaceCheck(ctx.tables, race.racecode, race.jouken, race.grade);
    return evaluateRace(race, runners, runs, slow, ctx);
}
