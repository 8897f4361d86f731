/*
 * Describes the fixed-width byte layout of each record type as a table of named fields, each with
 * an offset, a width, a kind and, for repeated fields, an element count and a stride. Most tables
 * come from make functions that drive the Fields builder: add places single fields or back-to-back
 * repeats, and entries places interleaved groups of parts. RA and SE are written out as aggregates
 * instead. Every table is built during static initialisation and listed in kLayouts, which feeds
 * findLayout, allLayouts and the name index behind RecordLayout::find. In each of the thirty
 * tables, the last field ends two bytes before the record length.
 */
#include "layout.h"

#include <stdexcept>
#include <unordered_map>

namespace jvgen {

namespace {

using K = FieldKind;

// The head shared by the race records, then the fields of the type.
std::vector<FieldDef> raceHead(std::initializer_list<FieldDef> rest)
{
    // The nine head fields are contiguous from byte 0 to 26, each offset being the previous offset
    // plus its width (year at 11 = make_date 3 + 8), so the type's own fields in rest start at 27.
    std::vector<FieldDef> f = {
        {"type", 0, 2, K::Code},    {"data_kubun", 2, 1, K::Code},  {"make_date", 3, 8, K::Number},
        {"year", 11, 4, K::Number}, {"monthday", 15, 4, K::Number}, {"place", 19, 2, K::Code},
        {"kai", 21, 2, K::Number},  {"nichi", 23, 2, K::Number},    {"racenum", 25, 2, K::Number},
    };
    // rest is appended as given, so its offsets are absolute record offsets, not offsets relative
    // to 27.
    f.insert(f.end(), rest);
    return f;
}

// One part of a repeated entry; the parts of an entry follow each other.
struct Part {
    const char* name;
    // Bytes per element of this part; entries adds the widths of all parts of a group to get the
    // stride between one entry and the next.
    int width;
    FieldKind kind;
};

// Builds a table field by field; offsets are written out (from the offset
// tables) so that the coverage test catches a slip.
class Fields {
public:
    // Places one field at an absolute offset; with a count above 1 the stride stays 0, and the
    // tables then put the next field at offset + count × width (henkan_umaban at 58 with 28
    // one-byte elements, then henkan_wakuban at 86), so such elements lie back to back.
    Fields& add(std::string name, int offset, int width, FieldKind kind, int count = 1)
    {
        f_.push_back({std::move(name), offset, width, kind, count, 0});
        return *this;
    }
    // `count` entries from `offset`, each made of `parts`; field names are
    // the prefix and the part's name, element i belongs to entry i.
    Fields& entries(int offset, int count, std::initializer_list<Part> parts, const std::string& prefix = "")
    {
        // The stride is the sum of the part widths, e.g. 2 + 9 + 2 = 13 for the win rows of HR.
        int stride = 0;
        for (const Part& p : parts) stride += p.width;
        // The parts follow each other inside the first entry: HR's tan_umaban at 102, tan_pay at
        // 104, tan_ninki at 113; element i of each part lies i × 13 further on, so three entries
        // end at 102 + 39 = 141, where the place rows begin.
        int at = offset;
        for (const Part& p : parts) {
            // A lone entry gets stride 0 like a plain add field; prefixing the part name keeps
            // equal part names of different groups apart (wf_pay, grade_win_year).
            f_.push_back({prefix + p.name, at, p.width, p.kind, count, count > 1 ? stride : 0});
            at += p.width;
        }
        return *this;
    }
    // Gives the same nine fields at the same offsets as the free raceHead, for race tables built
    // with the builder.
    Fields& raceHead()
    {
        add("type", 0, 2, K::Code).add("data_kubun", 2, 1, K::Code).add("make_date", 3, 8, K::Number);
        add("year", 11, 4, K::Number).add("monthday", 15, 4, K::Number).add("place", 19, 2, K::Code);
        // The last head field, racenum, covers bytes 25 and 26, so type fields follow from 27.
        return add("kai", 21, 2, K::Number).add("nichi", 23, 2, K::Number).add("racenum", 25, 2, K::Number);
    }
    // Type, stage and creation date: the head of masters and day records.
    Fields& shortHead()
    {
        // Covers bytes 0 to 10; every table that starts with it places its own fields from 11.
        return add("type", 0, 2, K::Code).add("data_kubun", 2, 1, K::Code).add("make_date", 3, 8, K::Number);
    }
    // Moves the vector out, which leaves the builder spent; each make function calls it once, in
    // its return statement.
    std::vector<FieldDef> done() { return std::move(f_); }

private:
    // Fields in the order they were added; find's linear fallback returns the first of equal
    // names.
    std::vector<FieldDef> f_;
};

// A race named by its key fields inside a master record: year, month-day,
// course, meeting number, day and race number (16 bytes), blank when unused.
const Part kRaceKey[] = {
    {"year", 4, K::Digits}, {"monthday", 4, K::Digits}, {"place", 2, K::Code},
    {"kai", 2, K::Digits},  {"nichi", 2, K::Digits},    {"racenum", 2, K::Digits},
};

// Adds the six key parts as single fields from offset, 16 bytes in all (4 + 4 + 2 + 2 + 2 + 2),
// each named prefix plus part name, and returns f so calls can chain.
Fields& raceKey(Fields& f, int offset, const std::string& prefix)
{
    int at = offset;
    for (const Part& p : kRaceKey) {
        f.add(prefix + p.name, at, p.width, p.kind);
        at += p.width;
    }
    return f;
}

// First ride (67 bytes, with placing and abnormality) or first win (64 bytes).
void firstRun(Fields& f, int e, const std::string& prefix, bool ride)
{
    // From e: race key e to e+15, starter count at e+16, horse code at e+18, name from e+28 to
    // e+63; a ride adds placing at e+64 and abnormality at e+66. In KS the blocks sit at 264, 331
    // (264 + 67), 398 (331 + 67) and 462 (398 + 64), ending at 526, where the graded wins begin.
    raceKey(f, e, prefix);
    f.add(prefix + "shusso_tousuu", e + 16, 2, K::Digits).add(prefix + "umacode", e + 18, 10, K::Digits);
    f.add(prefix + "umaname", e + 28, 36, K::Kanji);
    if (ride) f.add(prefix + "kakutei", e + 64, 2, K::Digits).add(prefix + "ijou", e + 66, 1, K::Digits);
}

// The three latest graded wins (163 bytes each), element j the j-th.
void gradedWins(Fields& f, int offset)
{
    // The parts add up to 163 bytes: 16 of race key, 98 of names, 1 of grade, 2 of starters, 10 of
    // code and 36 of name. Three entries span 489, so KS's wins from 526 end at 1015 and CH's from
    // 215 end at 704, where each places its year blocks.
    f.entries(offset, 3,
              {{"year", 4, K::Digits},
               {"monthday", 4, K::Digits},
               {"place", 2, K::Code},
               {"kai", 2, K::Digits},
               {"nichi", 2, K::Digits},
               {"racenum", 2, K::Digits},
               {"hondai", 60, K::Kanji},
               {"ryakusho10", 20, K::Kanji},
               {"ryakusho6", 12, K::Kanji},
               {"ryakusho3", 6, K::Kanji},
               {"grade", 1, K::Code},
               {"shusso_tousuu", 2, K::Digits},
               {"umacode", 10, K::Digits},
               {"umaname", 36, K::Kanji}},
              "grade_win_");
}

// This year, last year and all years (1,052 bytes each): money, placing
// counts (six 6-digit counts), counts per course flat and jump, by distance.
void yearBlocks(Fields& f, int offset)
{
    // prefixes[j] names block j, so the order here fixes which block gets which name.
    static const char* const prefixes[] = {"honnen_", "zennen_", "ruikei_"};
    for (int j = 0; j < 3; ++j) {
        // Block j starts 1,052 × j after offset; for KS at 1015 that gives 1015, 2067 and 3119,
        // with the last ending at 4171, two bytes under the length 4173.
        const int b = offset + 1052 * j;
        const std::string p = prefixes[j];
        f.add(p + "year", b, 4, K::Number);
        // Money sums of 10 bytes each from b+4 to b+43, flat before jump.
        f.add(p + "honshoukin", b + 4, 10, K::Number).add(p + "jump_honshoukin", b + 14, 10, K::Number);
        f.add(p + "fukashoukin", b + 24, 10, K::Number).add(p + "jump_fukashoukin", b + 34, 10, K::Number);
        f.add(p + "chakukaisuu", b + 44, 36, K::Number).add(p + "jump_chakukaisuu", b + 80, 36, K::Number);
        // Ten courses of 72 bytes (36 flat, 36 jump) from b+116 to b+835, named with the block
        // prefix, e.g. honnen_course and honnen_jump_course.
        f.entries(b + 116, 10, {{"course", 36, K::Number}, {"jump_course", 36, K::Number}}, p);
        // Six distance groups of 36 bytes from b+836 to b+1051 close the block at exactly 1,052
        // bytes.
        f.add(p + "kyori", b + 836, 36, K::Number, 6);
    }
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

// Runner record: the shared head, then per-horse fields from 27; reserved_536 runs to 552, two
// bytes under the length 555.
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
// Payouts: the winning combinations of each bet kind with payout and popularity.
RecordLayout makeHR()
{
    Fields f;
    // Bytes 0 to 26, then the registered and starter counts, two bytes each at 27 and 29.
    f.raceHead();
    f.add("touroku_tousuu", 27, 2, K::Number).add("shusso_tousuu", 29, 2, K::Number);
    // Nine flags each: win, place, bracket, quinella, wide, (reserved), exacta, trio, trifecta.
    f.add("fuseiritsu_flag", 31, 1, K::Number, 9).add("tokubarai_flag", 40, 1, K::Number, 9);
    // Twenty-eight one-byte horse flags from 58 to 85, then eight bracket flags from 86 and eight
    // more from 94, ending at 102, where the payout rows begin.
    f.add("henkan_flag", 49, 1, K::Number, 9).add("henkan_umaban", 58, 1, K::Number, 28);
    f.add("henkan_wakuban", 86, 1, K::Number, 8).add("henkan_douwaku", 94, 1, K::Number, 8);
    // Each row is combination, 9-byte payout and popularity, and the groups chain: win 102 + 3 ×
    // 13 = 141, place 141 + 5 × 13 = 206, bracket 206 + 39 = 245, quinella 245 + 3 × 16 = 293,
    // wide 293 + 7 × 16 = 405.
    f.entries(102, 3, {{"tan_umaban", 2, K::Digits}, {"tan_pay", 9, K::Digits}, {"tan_ninki", 2, K::Digits}});
    f.entries(141, 5, {{"fuku_umaban", 2, K::Digits}, {"fuku_pay", 9, K::Digits}, {"fuku_ninki", 2, K::Digits}});
    f.entries(206, 3, {{"waku_kumi", 2, K::Digits}, {"waku_pay", 9, K::Digits}, {"waku_ninki", 2, K::Digits}});
    f.entries(245, 3, {{"umaren_kumi", 4, K::Digits}, {"umaren_pay", 9, K::Digits}, {"umaren_ninki", 3, K::Digits}});
    f.entries(293, 7, {{"wide_kumi", 4, K::Digits}, {"wide_pay", 9, K::Digits}, {"wide_ninki", 3, K::Digits}});
    // These 48 bytes from 405 to 452 sit between the wide rows and the exacta rows, whose six
    // 16-byte rows end at 549.
    f.add("reserved_405", 405, 48, K::Reserved);
    f.entries(453, 6, {{"umatan_kumi", 4, K::Digits}, {"umatan_pay", 9, K::Digits}, {"umatan_ninki", 3, K::Digits}});
    f.entries(
        549, 3,
        {{"sanrenpuku_kumi", 6, K::Digits}, {"sanrenpuku_pay", 9, K::Digits}, {"sanrenpuku_ninki", 3, K::Digits}});
    // The trio rows end at 549 + 3 × 18 = 603; the six 19-byte trifecta rows then end at 717, two
    // bytes under 719.
    f.entries(603, 6,
              {{"sanrentan_kumi", 6, K::Digits}, {"sanrentan_pay", 9, K::Digits}, {"sanrentan_ninki", 4, K::Digits}});
    return {"HR", 719, f.done()};
}

// Meeting schedule: one course's meeting day with up to three featured races.
RecordLayout makeYS()
{
    Fields f;
    // The day fields from 11 to 25 carry no race number, so weekday sits at 25 and the featured
    // races begin at 26.
    f.shortHead();
    f.add("year", 11, 4, K::Number).add("monthday", 15, 4, K::Number).add("place", 19, 2, K::Code);
    f.add("kai", 21, 2, K::Number).add("nichi", 23, 2, K::Number).add("youbi", 25, 1, K::Code);
    // Each featured race takes 118 bytes; three of them run from 26 to 379.
    f.entries(26, 3,
              {{"tokubetsu_num", 4, K::Digits},
               {"hondai", 60, K::Kanji},
               {"ryakusho10", 20, K::Kanji},
               {"ryakusho6", 12, K::Kanji},
               {"ryakusho3", 6, K::Kanji},
               {"kaizi", 3, K::Digits},
               {"grade", 1, K::Code},
               {"shubetsu", 2, K::Code},
               {"kigou", 3, K::Code},
               {"juuryou", 1, K::Code},
               {"kyori", 4, K::Digits},
               {"track", 2, K::Code}},
              "jyuushou_");
    return {"YS", 382, f.done()};
}

// Special entries: the race (laid out as in RA up to the conditions, one byte
// earlier from the race kind on) and 300 nominated horses.
RecordLayout makeTK()
{
    Fields f;
    f.raceHead();
    f.add("youbi", 27, 1, K::Code).add("tokubetsu_num", 28, 4, K::Number);
    f.add("hondai", 32, 60, K::Kanji).add("fukudai", 92, 60, K::Kanji).add("kakkonai", 152, 60, K::Kanji);
    f.add("hondai_eng", 212, 120, K::Latin).add("fukudai_eng", 332, 120, K::Latin);
    f.add("kakkonai_eng", 452, 120, K::Latin);
    f.add("ryakusho10", 572, 20, K::Kanji).add("ryakusho6", 592, 12, K::Kanji).add("ryakusho3", 604, 6, K::Kanji);
    f.add("name_kubun", 610, 1, K::Number).add("kaizi", 611, 3, K::Number).add("grade", 614, 1, K::Code);
    f.add("shubetsu", 615, 2, K::Code).add("kigou", 617, 3, K::Code).add("juuryou", 620, 1, K::Code);
    // Five 3-byte condition codes from 621 to 635; with no condition name after them, as RA has,
    // the distance follows at once at 636.
    f.add("jouken", 621, 3, K::Code, 5).add("kyori", 636, 4, K::Number).add("track", 640, 2, K::Code);
    f.add("course_kubun", 642, 2, K::Code).add("handicap_date", 644, 8, K::Number);
    f.add("touroku_tousuu", 652, 3, K::Number);
    // Three hundred rows of 70 bytes from 655 end at 21,655, two bytes under the length.
    f.entries(655, 300,
              {{"renban", 3, K::Digits},
               {"umacode", 10, K::Digits},
               {"umaname", 36, K::Kanji},
               {"uma_kigou", 2, K::Digits},
               {"sex", 1, K::Digits},
               {"touzai", 1, K::Digits},
               {"trainer_code", 5, K::Digits},
               {"trainer_name", 8, K::Kanji},
               {"futan", 3, K::Digits},
               {"kouryu", 1, K::Digits}},
              "tk_");
    return {"TK", 21657, f.done()};
}

// WIN5: five legs, tickets, carry-over and up to 243 winning combinations.
RecordLayout makeWF()
{
    Fields f;
    f.shortHead();
    f.add("year", 11, 4, K::Number).add("monthday", 15, 4, K::Number).add("reserved_19", 19, 2, K::Reserved);
    // Five legs of 8 bytes from 21 to 60, named leg_place, leg_kai and so on.
    f.entries(21, 5, {{"place", 2, K::Code}, {"kai", 2, K::Number}, {"nichi", 2, K::Number}, {"racenum", 2, K::Number}},
              "leg_");
    f.add("reserved_61", 61, 6, K::Reserved).add("hyousuu", 67, 11, K::Number);
    // Five 11-byte counts back to back from 78 to 132, so the three flags start at 133.
    f.add("yuukou_hyousuu", 78, 11, K::Digits, 5);
    f.add("henkan_flag", 133, 1, K::Number).add("fuseiritsu_flag", 134, 1, K::Number);
    f.add("tekichuunasi_flag", 135, 1, K::Number);
    f.add("carry_over_shoki", 136, 15, K::Number).add("carry_over", 151, 15, K::Number);
    // 243 rows of 29 bytes from 166 end at 7,213.
    f.entries(166, 243, {{"kumiban", 10, K::Digits}, {"pay", 9, K::Digits}, {"tekichuu_hyousuu", 10, K::Digits}},
              "wf_");
    return {"WF", 7215, f.done()};
}

// Race horse (newer edition: 10-byte breeding numbers, 8-byte breeder code,
// 72-byte breeder name).
RecordLayout makeUM()
{
    Fields f;
    f.shortHead();
    // The horse code at 11 is the first field after the short head; the pedigree entries start at
    // 204.
    f.add("umacode", 11, 10, K::Number).add("masshou_flag", 21, 1, K::Number);
    f.add("touroku_date", 22, 8, K::Number).add("masshou_date", 30, 8, K::Number).add("birthday", 38, 8, K::Number);
    f.add("umaname", 46, 36, K::Kanji).add("umaname_kana", 82, 36, K::HalfText).add("umaname_eng", 118, 60, K::Latin);
    f.add("zaikyuu_flag", 178, 1, K::Number).add("reserved_179", 179, 19, K::Reserved);
    f.add("uma_kigou", 198, 2, K::Number).add("sex", 200, 1, K::Number).add("hinshu", 201, 1, K::Number);
    f.add("keiro", 202, 2, K::Number);
    // Father, mother, then grandparents and great-grandparents, father's line first.
    f.entries(204, 14, {{"ketto_hanshoku", 10, K::Number}, {"ketto_name", 36, K::Kanji}});
    f.add("touzai", 848, 1, K::Number).add("trainer_code", 849, 5, K::Number).add("trainer_name", 854, 8, K::Kanji);
    f.add("shoutai_area", 862, 20, K::Kanji).add("breeder_code", 882, 8, K::Number);
    f.add("breeder_name", 890, 72, K::Kanji).add("sanchi", 962, 20, K::Kanji);
    f.add("owner_code", 982, 6, K::Number).add("owner_name", 988, 64, K::Kanji);
    f.add("honshoukin", 1052, 9, K::Number).add("jump_honshoukin", 1061, 9, K::Number);
    f.add("fukashoukin", 1070, 9, K::Number).add("jump_fukashoukin", 1079, 9, K::Number);
    f.add("shuutokushoukin", 1088, 9, K::Number).add("jump_shuutokushoukin", 1097, 9, K::Number);
    // 27 groups of six 3-digit placing counts (first to fifth, the rest).
    f.add("chakukaisuu", 1106, 18, K::Number, 27);
    // Four 3-byte counts from 1592 to 1603, then a count ending at 1606; the 1,609 length here is
    // larger than the 1,577 that kPublished gives for UM.
    f.add("kyakusitsu", 1592, 3, K::Number, 4).add("shussou_count", 1604, 3, K::Number);
    return {"UM", 1609, f.done()};
}

// Builds KS: identity and name fields up to 263, four first-run blocks from 264, graded wins from
// 526 and year blocks from 1015, ending at 4,171 of 4,173.
RecordLayout makeKS()
{
    Fields f;
    f.shortHead();
    f.add("jockey_code", 11, 5, K::Number).add("masshou_flag", 16, 1, K::Number);
    f.add("menkyo_date", 17, 8, K::Number).add("masshou_date", 25, 8, K::Number).add("birthday", 33, 8, K::Number);
    // The 34 reserved bytes from 75 to 108 have no counterpart in CH, so CH's fields from
    // name_kana to sex lie 34 bytes lower (75 against 109).
    f.add("name", 41, 34, K::Kanji).add("reserved_75", 75, 34, K::Reserved).add("name_kana", 109, 30, K::HalfText);
    f.add("name_ryaku", 139, 8, K::Kanji).add("name_eng", 147, 80, K::Latin);
    f.add("sex", 227, 1, K::Number).add("kijou_sikaku", 228, 1, K::Number).add("minarai", 229, 1, K::Number);
    f.add("touzai", 230, 1, K::Number).add("shoutai_area", 231, 20, K::Kanji);
    f.add("shozoku_trainer_code", 251, 5, K::Number).add("shozoku_trainer_name", 256, 8, K::Kanji);
    firstRun(f, 264, "first_ride_", true);
    firstRun(f, 331, "first_ride_jump_", true);
    firstRun(f, 398, "first_win_", false);
    firstRun(f, 462, "first_win_jump_", false);
    gradedWins(f, 526);
    yearBlocks(f, 1015);
    return {"KS", 4173, f.done()};
}

// Builds CH along the lines of KS, without the reserved block, the rider flags and the first-run
// blocks: graded wins from 215 and year blocks from 704, ending at 3,860 of 3,862.
RecordLayout makeCH()
{
    Fields f;
    f.shortHead();
    f.add("trainer_code", 11, 5, K::Number).add("masshou_flag", 16, 1, K::Number);
    f.add("menkyo_date", 17, 8, K::Number).add("masshou_date", 25, 8, K::Number).add("birthday", 33, 8, K::Number);
    f.add("name", 41, 34, K::Kanji).add("name_kana", 75, 30, K::HalfText).add("name_ryaku", 105, 8, K::Kanji);
    f.add("name_eng", 113, 80, K::Latin).add("sex", 193, 1, K::Number).add("touzai", 194, 1, K::Number);
    f.add("shoutai_area", 195, 20, K::Kanji);
    gradedWins(f, 215);
    yearBlocks(f, 704);
    return {"CH", 3862, f.done()};
}

// This year's and all years' money and placing counts of breeders and owners.
void twoYearBlocks(Fields& f, int b)
{
    // Each half is 60 bytes (year, two 10-byte sums and a 36-byte count block); all years start at
    // b+60, so BR's blocks from 423 end at 543 and BN's from 355 end at 475.
    f.add("honnen_year", b, 4, K::Number).add("honnen_honshoukin", b + 4, 10, K::Number);
    f.add("honnen_fukashoukin", b + 14, 10, K::Number).add("honnen_chakukaisuu", b + 24, 36, K::Number);
    f.add("ruikei_year", b + 60, 4, K::Number).add("ruikei_honshoukin", b + 64, 10, K::Number);
    f.add("ruikei_fukashoukin", b + 74, 10, K::Number).add("ruikei_chakukaisuu", b + 84, 36, K::Number);
}

// Breeder (newer edition: 8-byte code, 72-byte names).
RecordLayout makeBR()
{
    Fields f;
    f.shortHead();
    f.add("breeder_code", 11, 8, K::Number).add("name", 19, 72, K::Kanji).add("name_short", 91, 72, K::Kanji);
    f.add("name_kana", 163, 72, K::HalfText).add("name_eng", 235, 168, K::Latin);
    f.add("location", 403, 20, K::Kanji);
    // Names and location end at 422, so the year blocks follow directly; the length 545 is larger
    // than the 537 published for BR.
    twoYearBlocks(f, 423);
    return {"BR", 545, f.done()};
}

RecordLayout makeBN()
{
    Fields f;
    f.shortHead();
    f.add("owner_code", 11, 6, K::Number).add("name", 17, 64, K::Kanji).add("name_short", 81, 64, K::Kanji);
    f.add("name_kana", 145, 50, K::HalfText).add("name_eng", 195, 100, K::Latin).add("fukuiro", 295, 60, K::Kanji);
    // The name and colour fields end at 354, just before the year blocks.
    twoYearBlocks(f, 355);
    return {"BN", 477, f.done()};
}

// Breeding horse (newer edition: 10-byte breeding numbers).
RecordLayout makeHN()
{
    Fields f;
    f.shortHead();
    // The eight reserved bytes from 21 to 28 put umacode at 29.
    f.add("hanshoku_code", 11, 10, K::Number).add("reserved_21", 21, 8, K::Reserved);
    f.add("umacode", 29, 10, K::Number).add("reserved_39", 39, 1, K::Reserved);
    f.add("name", 40, 36, K::Kanji).add("name_kana", 76, 40, K::HalfText).add("name_eng", 116, 80, K::Latin);
    f.add("birth_year", 196, 4, K::Number).add("sex", 200, 1, K::Number).add("hinshu", 201, 1, K::Number);
    f.add("keiro", 202, 2, K::Number).add("mochikomi", 204, 1, K::Number).add("import_year", 205, 4, K::Number);
    f.add("sanchi", 209, 20, K::Kanji).add("father_code", 229, 10, K::Number).add("mother_code", 239, 10, K::Number);
    // The last field ends at 248; the length 251 is larger than the 245 published for HN.
    return {"HN", 251, f.done()};
}

// Market sale price (newer edition: 10-byte breeding numbers).
RecordLayout makeHS()
{
    Fields f;
    f.shortHead();
    f.add("umacode", 11, 10, K::Number).add("father_code", 21, 10, K::Number).add("mother_code", 31, 10, K::Number);
    f.add("birth_year", 41, 4, K::Number).add("market_code", 45, 6, K::Number);
    f.add("organiser", 51, 40, K::Kanji).add("market_name", 91, 80, K::Kanji);
    f.add("first_day", 171, 8, K::Number).add("last_day", 179, 8, K::Number);
    f.add("age", 187, 1, K::Number).add("price", 188, 10, K::Number);
    // The price ends at 197; the length 200 is larger than the 196 published for HS.
    return {"HS", 200, f.done()};
}

RecordLayout makeHY()
{
    Fields f;
    f.shortHead();
    // Three fields ending at 120, two bytes under 123.
    f.add("umacode", 11, 10, K::Number).add("umaname", 21, 36, K::Kanji).add("yurai", 57, 64, K::Kanji);
    return {"HY", 123, f.done()};
}

// Head of the odds records: announcement (month, day, hour, minute), horses
// entered and started, from 39 the sale flags.
Fields oddsHead()
{
    Fields f;
    f.raceHead();
    // The announcement fills 27 to 34 and the counts 35 to 38, so every odds table continues at
    // 39. The builder is returned by value so each caller keeps adding to its own copy.
    f.add("happyou", 27, 8, K::Number).add("touroku_tousuu", 35, 2, K::Number).add("shusso_tousuu", 37, 2, K::Number);
    return f;
}

RecordLayout makeO1()
{
    Fields f = oddsHead();
    f.add("hatsubai_tan", 39, 1, K::Number).add("hatsubai_fuku", 40, 1, K::Number);
    f.add("hatsubai_waku", 41, 1, K::Number).add("fuku_chakubarai_key", 42, 1, K::Number);
    // 28 win rows of 8 bytes fill 43 to 266; the place rows carry a minimum and a maximum, so 28 ×
    // 12 fills 267 to 602; 36 bracket rows of 9 fill 603 to 926, leaving three 11-byte totals from
    // 927.
    f.entries(43, 28, {{"tan_umaban", 2, K::Digits}, {"tan_odds", 4, K::Digits}, {"tan_ninki", 2, K::Digits}});
    f.entries(267, 28,
              {{"fuku_umaban", 2, K::Digits},
               {"fuku_odds_min", 4, K::Digits},
               {"fuku_odds_max", 4, K::Digits},
               {"fuku_ninki", 2, K::Digits}});
    f.entries(603, 36, {{"waku_kumi", 2, K::Digits}, {"waku_odds", 5, K::Digits}, {"waku_ninki", 2, K::Digits}});
    f.add("tan_hyousuu", 927, 11, K::Number).add("fuku_hyousuu", 938, 11, K::Number);
    f.add("waku_hyousuu", 949, 11, K::Number);
    return {"O1", 962, f.done()};
}

// O2 to O6: one bet type, its entries from 40 and the tickets sold.
RecordLayout makeOdds(const char* type, int length, int entries, int kumi, int odds, int ninki, bool range)
{
    Fields f = oddsHead();
    f.add("hatsubai", 39, 1, K::Number);
    if (range)
        f.entries(40, entries,
                  {{"kumi", kumi, K::Digits},
                   {"odds_min", odds, K::Digits},
                   {"odds_max", odds, K::Digits},
                   {"ninki", ninki, K::Digits}});
    else
        f.entries(40, entries, {{"kumi", kumi, K::Digits}, {"odds", odds, K::Digits}, {"ninki", ninki, K::Digits}});
    // end repeats the row width of the parts above, with range doubling the odds width; for O2, 40
    // + 153 × (4 + 6 + 3) = 2,029, so hyousuu runs to 2,039 of 2,042; for O3, 40 + 153 × (4 + 2 ×
    // 5 + 3) = 2,641.
    const int end = 40 + entries * (kumi + odds * (range ? 2 : 1) + ninki);
    f.add("hyousuu", end, 11, K::Number);
    return {type, length, f.done()};
}

// Votes of seven bet types.
RecordLayout makeH1()
{
    Fields f;
    f.raceHead();
    f.add("touroku_tousuu", 27, 2, K::Number).add("shusso_tousuu", 29, 2, K::Number);
    // Win, place, bracket, quinella, wide, exacta, trio.
    f.add("hatsubai", 31, 1, K::Number, 7).add("fuku_chakubarai_key", 38, 1, K::Number);
    f.add("henkan_umaban", 39, 1, K::Number, 28).add("henkan_wakuban", 67, 1, K::Number, 8);
    f.add("henkan_douwaku", 75, 1, K::Number, 8);
    // Rows of 15 bytes: win 83 to 502, place 503 to 922, bracket 36 × 15 to 1,462; quinella and
    // wide take 153 × 18 to 4,216 and 6,970, exacta 306 × 18 to 12,478, trio 816 × 20 to 28,798.
    f.entries(83, 28, {{"tan_umaban", 2, K::Digits}, {"tan_hyousuu", 11, K::Digits}, {"tan_ninki", 2, K::Digits}});
    f.entries(503, 28, {{"fuku_umaban", 2, K::Digits}, {"fuku_hyousuu", 11, K::Digits}, {"fuku_ninki", 2, K::Digits}});
    f.entries(923, 36, {{"waku_kumi", 2, K::Digits}, {"waku_hyousuu", 11, K::Digits}, {"waku_ninki", 2, K::Digits}});
    f.entries(1463, 153,
              {{"umaren_kumi", 4, K::Digits}, {"umaren_hyousuu", 11, K::Digits}, {"umaren_ninki", 3, K::Digits}});
    f.entries(4217, 153, {{"wide_kumi", 4, K::Digits}, {"wide_hyousuu", 11, K::Digits}, {"wide_ninki", 3, K::Digits}});
    f.entries(6971, 306,
              {{"umatan_kumi", 4, K::Digits}, {"umatan_hyousuu", 11, K::Digits}, {"umatan_ninki", 3, K::Digits}});
    f.entries(
        12479, 816,
        {{"sanrenpuku_kumi", 6, K::Digits}, {"sanrenpuku_hyousuu", 11, K::Digits}, {"sanrenpuku_ninki", 3, K::Digits}});
    // Seven 11-byte totals from 28,799 to 28,875 and seven more from 28,876 to 28,952, each total
    // one bet type in the flag order above.
    f.add("hyousuu_total", 28799, 11, K::Number, 7).add("henkan_hyousuu_total", 28876, 11, K::Number, 7);
    return {"H1", 28955, f.done()};
}

RecordLayout makeH6()
{
    Fields f;
    f.raceHead();
    f.add("touroku_tousuu", 27, 2, K::Number).add("shusso_tousuu", 29, 2, K::Number);
    f.add("hatsubai", 31, 1, K::Number).add("henkan_umaban", 32, 1, K::Number, 18);
    // 4,896 rows of 21 bytes from 50 end at 102,866, where the two totals begin.
    f.entries(
        50, 4896,
        {{"sanrentan_kumi", 6, K::Digits}, {"sanrentan_hyousuu", 11, K::Digits}, {"sanrentan_ninki", 4, K::Digits}});
    f.add("hyousuu_total", 102866, 11, K::Number).add("henkan_hyousuu_total", 102877, 11, K::Number);
    return {"H6", 102890, f.done()};
}

// Course and graded-race records: the race fields start one byte later than
// in the race records, after the record kind.
RecordLayout makeRC()
{
    Fields f;
    f.shortHead();
    // With record_kind at 11, the race key runs from 12 to 27, one byte later than in the race
    // head.
    f.add("record_kind", 11, 1, K::Number).add("year", 12, 4, K::Number).add("monthday", 16, 4, K::Number);
    f.add("place", 20, 2, K::Code).add("kai", 22, 2, K::Number).add("nichi", 24, 2, K::Number);
    f.add("racenum", 26, 2, K::Number).add("tokubetsu_num", 28, 4, K::Number).add("hondai", 32, 60, K::Kanji);
    f.add("grade", 92, 1, K::Code).add("shubetsu", 93, 2, K::Code).add("kyori", 95, 4, K::Number);
    f.add("track", 99, 2, K::Code).add("record_kubun", 101, 1, K::Number).add("record_time", 102, 4, K::Number);
    f.add("tenkou", 106, 1, K::Number).add("siba_joutai", 107, 1, K::Number).add("dirt_joutai", 108, 1, K::Number);
    // Three entries of 130 bytes from 109 end at 499.
    f.entries(109, 3,
              {{"umacode", 10, K::Digits},
               {"umaname", 36, K::Kanji},
               {"uma_kigou", 2, K::Digits},
               {"sex", 1, K::Digits},
               {"trainer_code", 5, K::Digits},
               {"trainer_name", 34, K::Kanji},
               {"futan", 3, K::Digits},
               {"jockey_code", 5, K::Digits},
               {"jockey_name", 34, K::Kanji}},
              "holder_");
    return {"RC", 501, f.done()};
}

RecordLayout makeHC()
{
    Fields f;
    f.shortHead();
    // The laps and totals alternate and end at 57, two bytes under 60.
    f.add("tc_kubun", 11, 1, K::Number).add("chokyo_date", 12, 8, K::Number).add("chokyo_time", 20, 4, K::Number);
    f.add("umacode", 24, 10, K::Number).add("total_4f", 34, 4, K::Number).add("lap_800_600", 38, 3, K::Number);
    f.add("total_3f", 41, 4, K::Number).add("lap_600_400", 45, 3, K::Number).add("total_2f", 48, 4, K::Number);
    f.add("lap_400_200", 52, 3, K::Number).add("lap_200_0", 55, 3, K::Number);
    return {"HC", 60, f.done()};
}

// Weights of up to 18 horses; a horse number 00 marks an unused entry.
RecordLayout makeWH()
{
    Fields f;
    f.raceHead();
    f.add("happyou", 27, 8, K::Number);
    // Eighteen entries of 45 bytes from 35 end at 845; zougen is a signed 4-byte field, as in SE.
    f.entries(
        35, 18,
        {{"umaban", 2, K::Number}, {"umaname", 36, K::Kanji}, {"bataiju", 3, K::Number}, {"zougen", 4, K::Signed}},
        "wh_");
    return {"WH", 847, f.done()};
}

RecordLayout makeWE()
{
    Fields f;
    f.shortHead();
    f.add("year", 11, 4, K::Number).add("monthday", 15, 4, K::Number).add("place", 19, 2, K::Code);
    // The day fields carry no race number, so the announcement follows at 25.
    f.add("kai", 21, 2, K::Number).add("nichi", 23, 2, K::Number).add("happyou", 25, 8, K::Number);
    f.add("henkou_id", 33, 1, K::Number).add("tenkou", 34, 1, K::Number).add("siba_joutai", 35, 1, K::Number);
    f.add("dirt_joutai", 36, 1, K::Number).add("bc_tenkou", 37, 1, K::Number).add("bc_siba_joutai", 38, 1, K::Number);
    f.add("bc_dirt_joutai", 39, 1, K::Number);
    return {"WE", 42, f.done()};
}

// Head of the runner notices: race, announcement, horse number and name.
Fields noticeHead()
{
    Fields f;
    f.raceHead();
    // Announcement from 27 to 34, horse number at 35 and 36, name from 37 to 72, so AV and JC
    // continue at 73.
    f.add("happyou", 27, 8, K::Number).add("umaban", 35, 2, K::Number).add("umaname", 37, 36, K::Kanji);
    return f;
}

RecordLayout makeAV()
{
    Fields f = noticeHead();
    f.add("jiyuu", 73, 3, K::Code);
    return {"AV", 78, f.done()};
}

RecordLayout makeJC()
{
    Fields f = noticeHead();
    f.add("futan", 73, 3, K::Number).add("jockey_code", 76, 5, K::Number).add("jockey_name", 81, 34, K::Kanji);
    // The bc_ fields repeat the widths and order of the four fields before them, from 116 to 158.
    f.add("minarai", 115, 1, K::Number).add("bc_futan", 116, 3, K::Number).add("bc_jockey_code", 119, 5, K::Number);
    f.add("bc_jockey_name", 124, 34, K::Kanji).add("bc_minarai", 158, 1, K::Number);
    return {"JC", 161, f.done()};
}

RecordLayout makeTC()
{
    Fields f;
    f.raceHead();
    // Two 4-byte fields after the announcement, ending at 42.
    f.add("happyou", 27, 8, K::Number).add("hassou", 35, 4, K::Number).add("bc_hassou", 39, 4, K::Number);
    return {"TC", 45, f.done()};
}

RecordLayout makeCC()
{
    Fields f;
    f.raceHead();
    // Ends at 47 with the one-byte reason code.
    f.add("happyou", 27, 8, K::Number).add("kyori", 35, 4, K::Number).add("track", 39, 2, K::Code);
    f.add("bc_kyori", 41, 4, K::Number).add("bc_track", 45, 2, K::Code).add("jiyuu", 47, 1, K::Code);
    return {"CC", 50, f.done()};
}

// These run during static initialisation in the order written, after kRA and kSE above; kLayouts
// only takes their addresses.
const RecordLayout kHR = makeHR(), kYS = makeYS(), kTK = makeTK(), kWF = makeWF();
const RecordLayout kUM = makeUM(), kKS = makeKS(), kCH = makeCH(), kBR = makeBR(), kBN = makeBN();
const RecordLayout kHN = makeHN(), kHS = makeHS(), kHY = makeHY();
const RecordLayout kO1 = makeO1();
// Arguments: type, length, row count, then the combination, odds and popularity widths and whether
// odds come as a range. O6 gives 40 + 4,896 × 17 = 83,272 for the total, ending at 83,282 of
// 83,285.
const RecordLayout kO2 = makeOdds("O2", 2042, 153, 4, 6, 3, false);
const RecordLayout kO3 = makeOdds("O3", 2654, 153, 4, 5, 3, true);
const RecordLayout kO4 = makeOdds("O4", 4031, 306, 4, 6, 3, false);
const RecordLayout kO5 = makeOdds("O5", 12293, 816, 6, 6, 3, false);
const RecordLayout kO6 = makeOdds("O6", 83285, 4896, 6, 7, 4, false);
const RecordLayout kH1 = makeH1(), kH6 = makeH6();
const RecordLayout kRC = makeRC(), kHC = makeHC(), kWH = makeWH();
const RecordLayout kWE = makeWE(), kAV = makeAV(), kJC = makeJC(), kTC = makeTC(), kCC = makeCC();

// Thirty tables; findLayout scans them in this order and find's index holds exactly these.
const RecordLayout* const kLayouts[] = {
    &kRA, &kSE, &kHR, &kYS, &kTK, &kWF, &kUM, &kKS, &kCH, &kBR, &kBN, &kHN, &kHS, &kHY, &kO1,
    &kO2, &kO3, &kO4, &kO5, &kO6, &kH1, &kH6, &kRC, &kHC, &kWH, &kWE, &kAV, &kJC, &kTC, &kCC,
};

// A type code and its published length. The list also holds types with no table here (SK, CK, BT,
// CS, DM, TM, JG), which get a length but no layout from findLayout, and UM, BR, HN, HS, whose
// listed lengths are smaller than those of their tables.
struct Published {
    const char* type;
    int length;
};
// Record formats of the data service (records.csv).
const Published kPublished[] = {
    {"TK", 21657}, {"RA", 1272}, {"SE", 555},  {"HR", 719},   {"H1", 28955}, {"H6", 102890}, {"O1", 962},
    {"O2", 2042},  {"O3", 2654}, {"O4", 4031}, {"O5", 12293}, {"O6", 83285}, {"UM", 1577},   {"KS", 4173},
    {"CH", 3862},  {"BR", 537},  {"BN", 477},  {"HN", 245},   {"SK", 178},   {"CK", 6864},   {"RC", 501},
    {"HC", 60},    {"HS", 196},  {"HY", 123},  {"YS", 382},   {"BT", 6887},  {"CS", 6829},   {"DM", 303},
    {"TM", 141},   {"WF", 7215}, {"JG", 80},   {"WH", 847},   {"WE", 42},    {"AV", 78},     {"JC", 161},
    {"TC", 45},    {"CC", 50},
};

}  // namespace

const FieldDef* RecordLayout::find(std::string_view name) const
{
    // Records are built field by field by name: index the tables once.
    using Index = std::unordered_map<std::string_view, const FieldDef*>;
    // Built once, on the first call, from every table in kLayouts; the string_view keys refer to
    // names stored in these static tables, which last for the whole program. A repeated name would
    // keep the later field.
    static const std::unordered_map<const RecordLayout*, Index> indexes = [] {
        std::unordered_map<const RecordLayout*, Index> all;
        for (const RecordLayout* l : kLayouts)
            for (const FieldDef& f : l->fields) all[l][f.name] = &f;
        return all;
    }();
    // The index is keyed by address, so a RecordLayout copied out of the tables misses it and
    // takes the linear scan below.
    if (const auto it = indexes.find(this); it != indexes.end()) {
        const auto f = it->second.find(name);
        return f == it->second.end() ? nullptr : f->second;
    }
    // Returns the first field with that name, or nullptr when no field matches.
    for (const FieldDef& f : fields)
        if (name == f.name) return &f;
    return nullptr;
}

const FieldDef& RecordLayout::field(std::string_view name) const
{
    if (const FieldDef* f = find(name)) return *f;
    // The message names the record type and the field, e.g. "SE has no field foo".
    throw std::invalid_argument(std::string(type) + " has no field " + std::string(name));
}

const RecordLayout* findLayout(std::string_view type)
{
    // Exact, case-sensitive match; unknown types, and published-only ones such as SK, give
    // nullptr.
    for (const RecordLayout* l : kLayouts)
        if (type == l->type) return l;
    return nullptr;
}

// Returns pointers to the static tables themselves, so find on them uses the index.
std::vector<const RecordLayout*> allLayouts() { return {std::begin(kLayouts), std::end(kLayouts)}; }

int publishedRecordLength(std::string_view type)
{
    // Returns 0 for a type absent from kPublished; for UM it gives 1,577 while the UM table here
    // is 1,609 long.
    for (const Published& p : kPublished)
        if (type == p.type) return p.length;
    return 0;
}

// True for exactly the four types whose tables here are longer than their published lengths: UM
// 1,609 against 1,577, BR 545 against 537, HN 251 against 245, HS 200 against 196.
bool hasNewerLayout(std::string_view type) { return type == "UM" || type == "BR" || type == "HN" || type == "HS"; }

}  // namespace jvgen
