#include "render.h"

#include <cstdio>
#include <stdexcept>

namespace jvgen {

namespace {

void head(Record& rec, const Race& race, char stage)
{
    rec.set("data_kubun", std::string(1, stage));
    rec.set("make_date", makeDate(race, stage));
    rec.set("year", race.date.substr(0, 4));
    rec.set("monthday", race.date.substr(4, 4));
    rec.set("place", race.place);
    rec.set("kai", race.kai);
    rec.set("nichi", race.nichi);
    rec.set("racenum", race.racenum);
}

std::vector<std::string> raRecords(const World& w, const Race& race, char stage)
{
    return {raRecord(w, race, stage).bytes()};
}

std::vector<std::string> seRecords(const World& w, const Race& race, char stage)
{
    std::vector<std::string> out;
    for (const Runner& r : race.runners) out.push_back(seRecord(w, race, r, stage).bytes());
    return out;
}

struct Renderer {
    const char* type;
    std::vector<std::string> (*records)(const World&, const Race&, char);
};
// A new race record type: its table in layout.cpp and its renderer here.
const Renderer kRenderers[] = {{"RA", raRecords}, {"SE", seRecords}};

}  // namespace

bool stageHasResults(char stage) { return (stage >= '3' && stage <= '7') || stage == 'A' || stage == 'B'; }

std::string makeDate(const Race& race, char stage)
{
    const bool saturday = race.youbi == 1;
    switch (stage) {
    case '1': return dateText(race.dayNumber - (saturday ? 2 : 3));
    case '2': return dateText(race.dayNumber - (saturday ? 1 : 2));
    case '7': return dateText(race.dayNumber + (saturday ? 2 : 1));
    default: return race.date;
    }
}

std::string tenthsField(int t)
{
    if (t < 0 || t > 5999) throw std::invalid_argument("time out of range: " + std::to_string(t));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%01d%02d%01d", t / 600, (t % 600) / 10, t % 10);
    return buf;
}

Record raRecord(const World&, const Race& race, char stage)
{
    Record rec("RA");
    head(rec, race, stage);
    rec.set("youbi", std::to_string(race.youbi));
    rec.set("tokubetsu_num", race.tokubetsuNum);
    rec.set("hondai", race.hondai);
    rec.set("fukudai", race.fukudai);
    rec.set("kakkonai", race.kakkonai);
    rec.set("hondai_eng", race.hondaiEng);
    rec.set("ryakusho10", race.ryakusho10);
    rec.set("ryakusho6", race.ryakusho6);
    rec.set("ryakusho3", race.ryakusho3);
    rec.set("name_kubun", race.nameKubun);
    rec.set("kaizi", race.kaizi);
    rec.set("grade", std::string(1, race.grade));
    rec.set("shubetsu", race.shubetsu);
    rec.set("kigou", race.kigou);
    rec.set("juuryou", std::to_string(race.juuryou));
    for (int i = 0; i < 5; ++i) rec.set("jouken", race.jouken[i], i);
    rec.set("kyori", race.kyori);
    rec.set("track", race.track);
    rec.set("course_kubun", race.courseKubun);
    for (int i = 0; i < 7; ++i) rec.set("honshoukin", race.honshoukin[i], i);
    for (int i = 0; i < 5; ++i) rec.set("fukashoukin", race.fukashoukin[i], i);
    rec.set("hassou", race.hassou);
    rec.set("touroku_tousuu", static_cast<int>(race.runners.size()));
    if (!stageHasResults(stage)) return rec;

    rec.set("shusso_tousuu", race.started());
    int finished = 0;
    for (const Runner& r : race.runners) finished += r.nyusen > 0;
    rec.set("nyusen_tousuu", finished);
    rec.set("tenkou", race.tenkou);
    rec.set("siba_joutai", race.siba);
    rec.set("dirt_joutai", race.dirt);
    for (size_t i = 0; i < race.laps.size() && i < 25; ++i) rec.set("lap", race.laps[i], static_cast<int>(i));
    if (race.jump()) {
        int mile = 0;
        for (size_t i = race.laps.size() >= 8 ? race.laps.size() - 8 : 0; i < race.laps.size(); ++i)
            mile += race.laps[i];
        rec.set("shougai_mile_time", tenthsField(mile));
    }
    rec.set("first3f", race.first3f);
    rec.set("first4f", race.first4f);
    rec.set("last3f", race.last3f);
    rec.set("last4f", race.last4f);
    for (int c = 0; c < 4; ++c) {
        if (!race.cornerNum[c]) continue;
        const std::string n = std::to_string(c + 1);
        rec.set("corner" + n, race.cornerNum[c]);
        rec.set("shuukai" + n, 1);
        rec.set("tsuukajun" + n, race.tsuukajun[c]);
    }
    return rec;
}

Record seRecord(const World& w, const Race& race, const Runner& r, char stage)
{
    const Horse& h = w.horses()[static_cast<size_t>(r.horse)];
    const Person& trainer = w.trainers()[static_cast<size_t>(r.trainer)];
    const Person& jockey = w.jockeys()[static_cast<size_t>(r.jockey)];
    const Owner& owner = w.owners()[static_cast<size_t>(r.owner)];
    Record rec("SE");
    head(rec, race, stage);
    if (stage != '1') {
        rec.set("wakuban", r.wakuban);
        rec.set("umaban", r.umaban);
    }
    rec.set("umacode", h.code);
    rec.set("umaname", h.name);
    rec.set("sex", h.sex);
    rec.set("hinshu", 1);
    rec.set("keiro", h.keiro);
    rec.set("barei", r.barei);
    rec.set("touzai", trainer.touzai);
    rec.set("trainer_code", trainer.code);
    rec.set("trainer_name", trainer.shortName);
    rec.set("owner_code", owner.code);
    rec.set("owner_name", owner.name);
    rec.set("fukuiro", owner.fukuiro);
    rec.set("futan", r.futan);
    rec.set("blinker", r.blinker);
    rec.set("jockey_code", jockey.code);
    rec.set("jockey_name", jockey.shortName);
    rec.set("minarai", jockey.minarai);
    if (!stageHasResults(stage)) return rec;

    rec.set("bataiju", r.weight);
    if (r.weight > 0 && r.weightKnown) rec.set("zougen", r.zougen);
    rec.set("ijou", r.ijou);
    rec.set("nyusen", r.nyusen);
    rec.set("kakutei", r.kakutei);
    rec.set("time", tenthsField(r.time));
    if (!r.chakusa.empty()) rec.set("chakusa", r.chakusa, 0);
    for (int c = 0; c < 4; ++c) rec.set("corner_juni", r.corners[c], c);
    rec.set("tan_odds", r.odds);
    rec.set("tan_ninki", r.ninki);
    rec.set("honshoukin", r.honshoukin);
    rec.set("last4f", r.last4f);
    rec.set("last3f", r.last3f);
    if (r.aite >= 0) {
        const Horse& rival = w.horses()[static_cast<size_t>(r.aite)];
        rec.set("aite1_code", rival.code);
        rec.set("aite1_name", rival.name);
    }
    if (r.kakutei > 0) rec.set("timesa", r.timesa);
    return rec;
}

std::vector<std::string> raceRecords(const World& w, const Race& race, std::string_view type, char stage)
{
    for (const Renderer& r : kRenderers)
        if (type == r.type) return r.records(w, race, stage);
    throw std::invalid_argument("no race records of type " + std::string(type));
}

std::vector<std::string> raceRecordTypes()
{
    std::vector<std::string> types;
    for (const Renderer& r : kRenderers) types.emplace_back(r.type);
    return types;
}

}  // namespace jvgen
