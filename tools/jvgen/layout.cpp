#include "layout.h"

#include <stdexcept>
#include <unordered_map>

namespace jvgen {

namespace {

using K = FieldKind;

// The head shared by the race records, then the fields of the type.
std::vector<FieldDef> raceHead(std::initializer_list<FieldDef> rest)
{
    std::vector<FieldDef> f = {
        {"type", 0, 2, K::Code},      {"data_kubun", 2, 1, K::Code}, {"make_date", 3, 8, K::Number},
        {"year", 11, 4, K::Number},   {"monthday", 15, 4, K::Number}, {"place", 19, 2, K::Code},
        {"kai", 21, 2, K::Number},    {"nichi", 23, 2, K::Number},    {"racenum", 25, 2, K::Number},
    };
    f.insert(f.end(), rest);
    return f;
}

// clang-format off
const RecordLayout kRA{
    "RA",
    1272,
    raceHead({
        {"youbi", 27, 1, K::Code},
        {"tokubetsu_num", 28, 4, K::Number},
        {"hondai", 32, 60, K::Kanji},
        {"fukudai", 92, 60, K::Kanji},
        {"kakkonai", 152, 60, K::Kanji},
        {"hondai_eng", 212, 120, K::Latin},
        {"fukudai_eng", 332, 120, K::Latin},
        {"kakkonai_eng", 452, 120, K::Latin},
        {"ryakusho10", 572, 20, K::Kanji},
        {"ryakusho6", 592, 12, K::Kanji},
        {"ryakusho3", 604, 6, K::Kanji},
        {"name_kubun", 610, 1, K::Number},
        {"kaizi", 611, 3, K::Number},
        {"grade", 614, 1, K::Code},
        {"bc_grade", 615, 1, K::Code},
        {"shubetsu", 616, 2, K::Code},
        {"kigou", 618, 3, K::Code},
        {"juuryou", 621, 1, K::Code},
        // 2, 3, 4, 5 years and over, then the youngest age group
        {"jouken", 622, 3, K::Code, 5},
        {"jouken_name", 637, 60, K::Kanji},
        {"kyori", 697, 4, K::Number},
        {"bc_kyori", 701, 4, K::Number},
        {"track", 705, 2, K::Code},
        {"bc_track", 707, 2, K::Number},
        {"course_kubun", 709, 2, K::Code},
        {"bc_course_kubun", 711, 2, K::Code},
        {"honshoukin", 713, 8, K::Number, 7},
        {"bc_honshoukin", 769, 8, K::Number, 5},
        {"fukashoukin", 809, 8, K::Number, 5},
        {"bc_fukashoukin", 849, 8, K::Number, 3},
        {"hassou", 873, 4, K::Number},
        {"bc_hassou", 877, 4, K::Number},
        {"touroku_tousuu", 881, 2, K::Number},
        {"shusso_tousuu", 883, 2, K::Number},
        {"nyusen_tousuu", 885, 2, K::Number},
        {"tenkou", 887, 1, K::Number},
        {"siba_joutai", 888, 1, K::Number},
        {"dirt_joutai", 889, 1, K::Number},
        {"lap", 890, 3, K::Number, 25},
        {"shougai_mile_time", 965, 4, K::Number},
        {"first3f", 969, 3, K::Number},
        {"first4f", 972, 3, K::Number},
        {"last3f", 975, 3, K::Number},
        {"last4f", 978, 3, K::Number},
        // four corners of 72 bytes each
        {"corner1", 981, 1, K::Number}, {"shuukai1", 982, 1, K::Number}, {"tsuukajun1", 983, 70, K::Code},
        {"corner2", 1053, 1, K::Number}, {"shuukai2", 1054, 1, K::Number}, {"tsuukajun2", 1055, 70, K::Code},
        {"corner3", 1125, 1, K::Number}, {"shuukai3", 1126, 1, K::Number}, {"tsuukajun3", 1127, 70, K::Code},
        {"corner4", 1197, 1, K::Number}, {"shuukai4", 1198, 1, K::Number}, {"tsuukajun4", 1199, 70, K::Code},
        {"record_kubun", 1269, 1, K::Number},
    })};

const RecordLayout kSE{
    "SE",
    555,
    raceHead({
        {"wakuban", 27, 1, K::Number},
        {"umaban", 28, 2, K::Number},
        {"umacode", 30, 10, K::Number},
        {"umaname", 40, 36, K::Kanji},
        {"uma_kigou", 76, 2, K::Number},
        {"sex", 78, 1, K::Number},
        {"hinshu", 79, 1, K::Number},
        {"keiro", 80, 2, K::Number},
        {"barei", 82, 2, K::Number},
        {"touzai", 84, 1, K::Number},
        {"trainer_code", 85, 5, K::Number},
        {"trainer_name", 90, 8, K::Kanji},
        {"owner_code", 98, 6, K::Number},
        {"owner_name", 104, 64, K::Kanji},
        {"fukuiro", 168, 60, K::Kanji},
        {"reserved_228", 228, 60, K::Reserved},
        {"futan", 288, 3, K::Number},
        {"bc_futan", 291, 3, K::Number},
        {"blinker", 294, 1, K::Number},
        {"reserved_295", 295, 1, K::Reserved},
        {"jockey_code", 296, 5, K::Number},
        {"bc_jockey_code", 301, 5, K::Number},
        {"jockey_name", 306, 8, K::Kanji},
        {"bc_jockey_name", 314, 8, K::Kanji},
        {"minarai", 322, 1, K::Number},
        {"bc_minarai", 323, 1, K::Number},
        {"bataiju", 324, 3, K::Number},
        {"zougen", 327, 4, K::Signed},
        {"ijou", 331, 1, K::Number},
        {"nyusen", 332, 2, K::Number},
        {"kakutei", 334, 2, K::Number},
        {"dochaku_kubun", 336, 1, K::Number},
        {"dochaku_tousuu", 337, 1, K::Number},
        {"time", 338, 4, K::Number},
        {"chakusa", 342, 3, K::Code, 3},
        {"corner_juni", 351, 2, K::Number, 4},
        {"tan_odds", 359, 4, K::Number},
        {"tan_ninki", 363, 2, K::Number},
        {"honshoukin", 365, 8, K::Number},
        {"fukashoukin", 373, 8, K::Number},
        {"reserved_381", 381, 3, K::Number},
        {"reserved_384", 384, 3, K::Number},
        {"last4f", 387, 3, K::Number},
        {"last3f", 390, 3, K::Number},
        {"aite1_code", 393, 10, K::Number}, {"aite1_name", 403, 36, K::Kanji},
        {"aite2_code", 439, 10, K::Number}, {"aite2_name", 449, 36, K::Kanji},
        {"aite3_code", 485, 10, K::Number}, {"aite3_name", 495, 36, K::Kanji},
        {"timesa", 531, 4, K::Signed},
        {"record_kubun", 535, 1, K::Number},
        {"reserved_536", 536, 17, K::Reserved},
    })};
// clang-format on

const RecordLayout* const kLayouts[] = {&kRA, &kSE};

struct Published {
    const char* type;
    int length;
};
// Record formats of the data service (records.csv).
const Published kPublished[] = {
    {"TK", 21657}, {"RA", 1272},  {"SE", 555},  {"HR", 719},   {"H1", 28955}, {"H6", 102890}, {"O1", 962},
    {"O2", 2042},  {"O3", 2654},  {"O4", 4031}, {"O5", 12293}, {"O6", 83285}, {"UM", 1577},   {"KS", 4173},
    {"CH", 3862},  {"BR", 537},   {"BN", 477},  {"HN", 245},   {"SK", 178},   {"CK", 6864},   {"RC", 501},
    {"HC", 60},    {"HS", 196},   {"HY", 123},  {"YS", 382},   {"BT", 6887},  {"CS", 6829},   {"DM", 303},
    {"TM", 141},   {"WF", 7215},  {"JG", 80},   {"WH", 847},   {"WE", 42},    {"AV", 78},     {"JC", 161},
    {"TC", 45},    {"CC", 50},
};

}  // namespace

const FieldDef* RecordLayout::find(std::string_view name) const
{
    // Records are built field by field by name: index the tables once.
    using Index = std::unordered_map<std::string_view, const FieldDef*>;
    static const std::unordered_map<const RecordLayout*, Index> indexes = [] {
        std::unordered_map<const RecordLayout*, Index> all;
        for (const RecordLayout* l : kLayouts)
            for (const FieldDef& f : l->fields) all[l][f.name] = &f;
        return all;
    }();
    if (const auto it = indexes.find(this); it != indexes.end()) {
        const auto f = it->second.find(name);
        return f == it->second.end() ? nullptr : f->second;
    }
    for (const FieldDef& f : fields)
        if (name == f.name) return &f;
    return nullptr;
}

const FieldDef& RecordLayout::field(std::string_view name) const
{
    if (const FieldDef* f = find(name)) return *f;
    throw std::invalid_argument(std::string(type) + " has no field " + std::string(name));
}

const RecordLayout* findLayout(std::string_view type)
{
    for (const RecordLayout* l : kLayouts)
        if (type == l->type) return l;
    return nullptr;
}

std::vector<const RecordLayout*> allLayouts() { return {std::begin(kLayouts), std::end(kLayouts)}; }

int publishedRecordLength(std::string_view type)
{
    for (const Published& p : kPublished)
        if (type == p.type) return p.length;
    return 0;
}

}  // namespace jvgen
