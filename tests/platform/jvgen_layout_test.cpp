// The generator's layout tables against the record lengths the data service
// publishes and against every (offset, width) the importers read, typed here
// a second time from the importers' offset tables.
#include "layout.h"
#include "record.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

using namespace jvgen;

namespace {

using Reads = std::vector<std::pair<int, int>>;

// Furthest byte the importers read, per type of the newer edition.
const std::map<std::string, int> kNewerEnds = {{"UM", 1607}, {"BR", 543}, {"HN", 249}, {"HS", 198}};

// Checks each layout's length against the service's published length, or against the importers'
// furthest byte for types with a newer edition. It also checks that every byte before the CR LF
// belongs to exactly one field occurrence and that a default Record is well formed.
TEST(JVGenLayout, EveryByteInOneFieldAndThePublishedLengths)
{
    // Compared with the set of types actually seen at the end, so a layout missing from
    // allLayouts() or an unexpected extra type both fail.
    const std::set<std::string> all = {"RA", "SE", "HR", "YS", "TK", "WF", "UM", "KS", "CH", "BR",
                                       "BN", "HN", "HS", "HY", "O1", "O2", "O3", "O4", "O5", "O6",
                                       "H1", "H6", "RC", "HC", "WH", "WE", "AV", "JC", "TC", "CC"};
    std::set<std::string> seen;
    for (const RecordLayout* l : allLayouts()) {
        SCOPED_TRACE(l->type);
        seen.insert(l->type);
        // A newer-edition type must be exactly its furthest importer byte plus 2 for the CR LF, so
        // UM must be 1607 + 2 = 1609 bytes. It must also be longer than the published length.
        // Every other type must equal the published length exactly.
        if (const auto newer = kNewerEnds.find(l->type); newer != kNewerEnds.end()) {
            EXPECT_TRUE(hasNewerLayout(l->type));
            EXPECT_EQ(l->length, newer->second + 2);
            EXPECT_GT(l->length, publishedRecordLength(l->type));
        } else {
            EXPECT_FALSE(hasNewerLayout(l->type));
            EXPECT_EQ(l->length, publishedRecordLength(l->type));
        }
        // One counter per byte from offset 0 up to but not including the CR LF. Because every
        // counter must end at 1, even the two type-code bytes have to be covered by some field.
        std::vector<int> owner(static_cast<size_t>(l->length - 2), 0);
        std::set<std::string> names;
        for (const FieldDef& f : l->fields) {
            // std::set::insert reports false in .second for a repeated name, so each field name
            // must be unique within its layout.
            EXPECT_TRUE(names.insert(f.name).second) << f.name;
            EXPECT_GT(f.width, 0) << f.name;
            EXPECT_GE(f.step(), f.width) << f.name;
            for (int i = 0; i < f.count; ++i)
                for (int b = f.at(i); b < f.at(i) + f.width; ++b) {
                    // ASSERT rather than EXPECT: an out-of-range byte ends the test here, before
                    // owner is indexed out of bounds on the next line.
                    ASSERT_GE(b, 0) << f.name;
                    ASSERT_LT(b, l->length - 2) << f.name;
                    ++owner[static_cast<size_t>(b)];
                }
        }
        // A count of 0 is a gap no field covers; a count of 2 or more is an overlap between fields
        // or between occurrences of one field. Either fails and names the byte.
        for (size_t b = 0; b < owner.size(); ++b) ASSERT_EQ(owner[b], 1) << "byte " << b;
        // A fresh record is the type, defaults and CR LF.
        const Record rec(*l);
        EXPECT_EQ(rec.bytes().size(), static_cast<size_t>(l->length));
        EXPECT_EQ(rec.bytes().substr(0, 2), l->type);
        EXPECT_EQ(rec.bytes().substr(rec.bytes().size() - 2), "\r\n");
    }
    // Set equality, so all thirty expected types must appear and no others.
    EXPECT_EQ(seen, all);
    EXPECT_EQ(publishedRecordLength("H6"), 102890);
    // An unknown type yields 0 rather than failing.
    EXPECT_EQ(publishedRecordLength("ZZ"), 0);
}

// The importers' reads, record type by record type.
std::map<std::string, Reads> importerReads()
{
    // One list of (offset, width) reads per type. add() appends, so a type can be assembled over
    // several calls; the boundary test checks each read on its own, so order and repeats do not
    // matter.
    std::map<std::string, Reads> m;
    auto add = [&](const char* t, Reads r) { m[t].insert(m[t].end(), r.begin(), r.end()); };
    // Appends n reads of one width spaced step apart. For example, loop("TK", 32, 60, 3, 60)
    // yields (32,60), (92,60) and (152,60).
    auto loop = [&](const char* t, int first, int step, int n, int width) {
        for (int i = 0; i < n; ++i) m[t].push_back({first + step * i, width});
    };
    // The start time is read as hour and minute of the 4-digit field, the
    // dates as one 8-digit field (year, month, day).
    add("RA", {{2, 1},    {3, 8},     {11, 16},  {11, 8},   {19, 2},    {21, 2},    {23, 2},    {25, 2},    {27, 1},
               {28, 4},   {32, 60},   {92, 60},  {152, 60}, {212, 120}, {332, 120}, {452, 120}, {572, 20},  {592, 12},
               {604, 6},  {610, 1},   {611, 3},  {614, 1},  {615, 1},   {616, 2},   {618, 3},   {621, 1},   {634, 3},
               {622, 15}, {637, 60},  {697, 4},  {701, 4},  {705, 2},   {707, 2},   {709, 2},   {711, 2},   {713, 56},
               {769, 40}, {809, 40},  {849, 24}, {873, 4},  {877, 4},   {881, 2},   {883, 2},   {885, 2},   {887, 1},
               {888, 1},  {889, 1},   {890, 75}, {965, 4},  {969, 3},   {972, 3},   {975, 3},   {978, 3},   {981, 1},
               {982, 1},  {983, 70},  {1053, 1}, {1054, 1}, {1055, 70}, {1125, 1},  {1126, 1},  {1127, 70}, {1197, 1},
               {1198, 1}, {1199, 70}, {1269, 1}});
    // Reads may overlap or nest. For example, RA reads both (11,16) and (11,8), which requires 11,
    // 19 and 27 all to be field boundaries.
    add("SE", {{2, 1},    {3, 8},    {11, 16},  {19, 2},   {27, 1},   {28, 2},   {30, 10},  {40, 36}, {76, 2},
               {78, 1},   {79, 1},   {80, 2},   {82, 2},   {84, 1},   {85, 5},   {90, 8},   {98, 6},  {104, 64},
               {168, 60}, {288, 3},  {291, 3},  {294, 1},  {296, 5},  {301, 5},  {306, 8},  {314, 8}, {322, 1},
               {323, 1},  {324, 3},  {327, 4},  {331, 1},  {332, 2},  {334, 2},  {336, 1},  {337, 1}, {338, 4},
               {342, 9},  {351, 8},  {359, 4},  {363, 2},  {365, 8},  {373, 8},  {381, 3},  {384, 3}, {387, 3},
               {390, 3},  {393, 10}, {403, 36}, {439, 10}, {449, 36}, {485, 10}, {495, 36}, {531, 4}, {535, 1}});

    add("HR", {{2, 1}, {3, 8}, {11, 16}, {27, 2}, {31, 9}, {40, 9}, {49, 9}, {58, 28}, {86, 8}, {94, 8}});
    // Payout entries: first entry, entries, width, combination, popularity.
    const int payouts[8][5] = {{102, 3, 13, 2, 2}, {141, 5, 13, 2, 2}, {206, 3, 13, 2, 2}, {245, 3, 16, 4, 3},
                               {293, 7, 16, 4, 3}, {453, 6, 16, 4, 3}, {549, 3, 18, 6, 3}, {603, 6, 19, 6, 4}};
    // Each row fills its entries exactly: combination, a 9-byte value, then popularity. For
    // example, {102, 3, 13, 2, 2} gives entries at 102, 115 and 128, each 2 + 9 + 2 = 13 bytes.
    // The row {603, 6, 19, 6, 4} gives 6 + 9 + 4 = 19.
    for (const auto& p : payouts)
        for (int i = 0; i < p[1]; ++i) {
            const int e = p[0] + p[2] * i;
            add("HR", {{e, p[3]}, {e + p[3], 9}, {e + p[3] + 9, p[4]}});
        }

    add("YS", {{2, 1}, {3, 8}, {11, 8}, {19, 2}, {21, 2}, {23, 2}, {25, 1}});
    // Three 118-byte blocks at 26, 144 and 262. The last read, e+116 of width 2, ends at e+118, so
    // the blocks sit back to back.
    for (int j = 0; j < 3; ++j) {
        const int e = 26 + 118 * j;
        add("YS", {{e, 4},
                   {e + 4, 60},
                   {e + 64, 20},
                   {e + 84, 12},
                   {e + 96, 6},
                   {e + 102, 3},
                   {e + 105, 1},
                   {e + 106, 2},
                   {e + 108, 3},
                   {e + 111, 1},
                   {e + 112, 4},
                   {e + 116, 2}});
    }

    add("TK", {{2, 1},   {3, 8},    {11, 16},  {11, 8},  {19, 2},  {21, 2},  {23, 2},  {25, 2},  {27, 1},
               {28, 4},  {572, 20}, {592, 12}, {604, 6}, {610, 1}, {611, 3}, {614, 1}, {615, 2}, {617, 3},
               {620, 1}, {633, 3},  {621, 15}, {636, 4}, {640, 2}, {642, 2}, {652, 3}, {644, 8}});
    loop("TK", 32, 60, 3, 60);
    loop("TK", 212, 120, 3, 120);
    // 300 entries of 70 bytes starting at 655, ending at 655 + 70 × 300 = 21655. Each entry's last
    // read, e+69 of width 1, closes it at e+70.
    for (int k = 0; k < 300; ++k) {
        const int e = 655 + 70 * k;
        add("TK", {{e + 3, 10},
                   {e, 3},
                   {e + 13, 36},
                   {e + 49, 2},
                   {e + 51, 1},
                   {e + 52, 1},
                   {e + 53, 5},
                   {e + 58, 8},
                   {e + 66, 3},
                   {e + 69, 1}});
    }

    add("WF", {{2, 1}, {3, 8}, {11, 8}, {67, 11}, {133, 1}, {134, 1}, {135, 1}, {136, 15}, {151, 15}});
    for (int j = 0; j < 5; ++j) {
        const int r = 21 + 8 * j;
        add("WF", {{r, 2}, {r + 2, 2}, {r + 4, 2}, {r + 6, 2}, {78 + 11 * j, 11}});
    }
    // 243 entries of 10 + 9 + 10 = 29 bytes from 166, ending at 166 + 29 × 243 = 7213.
    for (int k = 0; k < 243; ++k) add("WF", {{166 + 29 * k, 10}, {176 + 29 * k, 9}, {185 + 29 * k, 10}});

    // The read (1604, 3) ends at 1607, which is UM's entry in kNewerEnds.
    add("UM", {{2, 1},    {3, 8},   {11, 10},  {21, 1},   {22, 8},  {30, 8},   {38, 8},    {46, 36}, {82, 36},
               {118, 60}, {178, 1}, {198, 2},  {200, 1},  {201, 1}, {202, 2},  {848, 1},   {849, 5}, {854, 8},
               {862, 20}, {882, 8}, {890, 72}, {962, 20}, {982, 6}, {988, 64}, {1592, 12}, {1604, 3}});
    loop("UM", 204, 46, 14, 10);
    loop("UM", 214, 46, 14, 36);
    loop("UM", 1052, 9, 6, 9);
    // 27 reads of 18 bytes from 1106 end at 1106 + 486 = 1592, exactly where the read (1592, 12)
    // begins.
    loop("UM", 1106, 18, 27, 18);

    // Jockeys and trainers: graded wins and year blocks from their starts.
    auto graded = [&](const char* t, int first) {
        // Three blocks 163 bytes apart. Bytes e+10 to e+13 are never read here but must still
        // belong to some field by the first test. The last read, e+127 of width 36, ends at e+163.
        for (int j = 0; j < 3; ++j) {
            const int e = first + 163 * j;
            add(t, {{e, 4},
                    {e + 4, 4},
                    {e + 8, 2},
                    {e + 14, 2},
                    {e + 16, 60},
                    {e + 76, 20},
                    {e + 96, 12},
                    {e + 108, 6},
                    {e + 114, 1},
                    {e + 115, 2},
                    {e + 117, 10},
                    {e + 127, 36}});
        }
    };
    // Three 1052-byte blocks. The two interleaved 72-step loops run from b+116 to b+836, where the
    // six 36-byte reads start. Those end at b+836 + 216 = b+1052.
    auto years = [&](const char* t, int first) {
        for (int j = 0; j < 3; ++j) {
            const int b = first + 1052 * j;
            add(t, {{b, 4}, {b + 4, 10}, {b + 24, 10}, {b + 44, 36}, {b + 14, 10}, {b + 34, 10}, {b + 80, 36}});
            loop(t, b + 116, 72, 10, 36);
            loop(t, b + 152, 72, 10, 36);
            loop(t, b + 836, 36, 6, 36);
        }
    };
    add("KS", {{2, 1},
               {3, 8},
               {11, 5},
               {16, 1},
               {17, 8},
               {25, 8},
               {33, 8},
               {41, 34},
               {109, 30},
               {139, 8},
               {147, 80},
               {227, 1},
               {228, 1},
               {229, 1},
               {230, 1},
               {231, 20},
               {251, 5},
               {256, 8}});
    for (int e : {264, 331}) add("KS", {{e, 16}, {e + 16, 2}, {e + 18, 10}, {e + 28, 36}, {e + 64, 2}, {e + 66, 1}});
    for (int e : {398, 462}) add("KS", {{e, 16}, {e + 16, 2}, {e + 18, 10}, {e + 28, 36}});
    // 526 + 3 × 163 = 1015, so KS's year blocks begin right where its graded blocks end.
    graded("KS", 526);
    years("KS", 1015);
    add("CH", {{2, 1},
               {3, 8},
               {11, 5},
               {16, 1},
               {17, 8},
               {25, 8},
               {33, 8},
               {41, 34},
               {75, 30},
               {105, 8},
               {113, 80},
               {193, 1},
               {194, 1},
               {195, 20}});
    // Likewise 215 + 489 = 704 for CH's year blocks.
    graded("CH", 215);
    years("CH", 704);

    // The last read, (507, 36), ends at 543, BR's entry in kNewerEnds. HN's (239, 10) and HS's
    // (188, 10) end at 249 and 198 the same way.
    add("BR", {{2, 1},
               {3, 8},
               {11, 8},
               {19, 72},
               {91, 72},
               {163, 72},
               {235, 168},
               {403, 20},
               {423, 4},
               {427, 10},
               {437, 10},
               {447, 36},
               {483, 4},
               {487, 10},
               {497, 10},
               {507, 36}});
    add("BN", {{2, 1},
               {3, 8},
               {11, 6},
               {17, 64},
               {81, 64},
               {145, 50},
               {195, 100},
               {295, 60},
               {355, 4},
               {359, 10},
               {369, 10},
               {379, 36},
               {415, 4},
               {419, 10},
               {429, 10},
               {439, 36}});
    add("HN", {{2, 1},
               {3, 8},
               {11, 10},
               {29, 10},
               {40, 36},
               {76, 40},
               {116, 80},
               {196, 4},
               {200, 1},
               {201, 1},
               {202, 2},
               {204, 1},
               {205, 4},
               {209, 20},
               {229, 10},
               {239, 10}});
    add("HS", {{2, 1},
               {3, 8},
               {11, 10},
               {21, 10},
               {31, 10},
               {41, 4},
               {45, 6},
               {51, 40},
               {91, 80},
               {171, 8},
               {179, 8},
               {187, 1},
               {188, 10}});
    add("HY", {{2, 1}, {3, 8}, {11, 10}, {21, 36}, {57, 64}});

    add("O1", {{2, 1},
               {3, 8},
               {11, 16},
               {27, 8},
               {35, 2},
               {39, 1},
               {40, 1},
               {41, 1},
               {42, 1},
               {927, 11},
               {938, 11},
               {949, 11}});
    loop("O1", 45, 8, 28, 4);
    loop("O1", 269, 12, 28, 4);
    loop("O1", 273, 12, 28, 4);
    loop("O1", 605, 9, 36, 5);
    // O2 to O6 share these header reads; each then adds its own repeated entries and one 11-byte
    // field at the end.
    for (const char* t : {"O2", "O3", "O4", "O5", "O6"}) add(t, {{2, 1}, {3, 8}, {11, 16}, {27, 8}, {35, 2}, {39, 1}});
    loop("O2", 44, 13, 153, 6);
    add("O2", {{2029, 11}});
    // Two interleaved 5-byte reads per 17-byte step, at 44 and 49.
    loop("O3", 44, 17, 153, 5);
    loop("O3", 49, 17, 153, 5);
    add("O3", {{2641, 11}});
    loop("O4", 44, 13, 306, 6);
    add("O4", {{4018, 11}});
    loop("O5", 46, 15, 816, 6);
    add("O5", {{12280, 11}});
    loop("O6", 46, 17, 4896, 7);
    add("O6", {{83272, 11}});

    add("H1", {{2, 1}, {3, 8}, {11, 16}, {27, 2}, {38, 1}, {39, 28}, {67, 8}, {75, 8}});
    loop("H1", 31, 1, 7, 1);
    loop("H1", 85, 15, 28, 11);
    loop("H1", 505, 15, 28, 11);
    loop("H1", 925, 15, 36, 11);
    loop("H1", 1467, 18, 153, 11);
    loop("H1", 4221, 18, 153, 11);
    loop("H1", 6975, 18, 306, 11);
    loop("H1", 12485, 20, 816, 11);
    loop("H1", 28799, 11, 14, 11);
    // H6's last read, (102877, 11), ends at 102888. H6 has no newer edition, so its length must
    // equal the published 102890, leaving exactly 2 bytes for the CR LF.
    add("H6", {{2, 1}, {3, 8}, {11, 16}, {27, 2}, {31, 1}, {32, 18}, {102866, 11}, {102877, 11}});
    // 4896 entries of 21 bytes; the last starts at 56 + 21 × 4895 = 102851.
    loop("H6", 56, 21, 4896, 11);

    add("HC", {{2, 1},
               {3, 8},
               {11, 1},
               {12, 8},
               {20, 4},
               {24, 10},
               {34, 4},
               {38, 3},
               {41, 4},
               {45, 3},
               {48, 4},
               {52, 3},
               {55, 3}});
    add("RC", {{2, 1},   {3, 8},  {11, 1}, {12, 16}, {12, 8}, {20, 2},  {22, 2},  {24, 2},  {26, 2},  {28, 4},
               {32, 60}, {92, 1}, {93, 2}, {95, 4},  {99, 2}, {101, 1}, {102, 4}, {106, 1}, {107, 1}, {108, 1}});
    for (int j = 0; j < 3; ++j) {
        const int e = 109 + 130 * j;
        add("RC", {{e, 10},
                   {e + 10, 36},
                   {e + 46, 2},
                   {e + 48, 1},
                   {e + 49, 5},
                   {e + 54, 34},
                   {e + 88, 3},
                   {e + 91, 5},
                   {e + 96, 34}});
    }
    // Some types have no read of the type bytes at 2; their checks start later in the record.
    add("WH", {{11, 16}});
    for (int i = 0; i < 18; ++i) add("WH", {{35 + 45 * i, 2}, {73 + 45 * i, 3}, {76 + 45 * i, 4}});
    add("WE", {{11, 8}, {19, 2}, {25, 8}, {33, 1}, {34, 1}, {35, 1}, {36, 1}});
    add("AV", {{2, 1}, {11, 16}, {35, 2}});
    add("JC", {{11, 16}, {35, 2}, {73, 3}, {76, 5}, {115, 1}, {116, 3}, {119, 5}, {158, 1}});
    add("TC", {{11, 16}, {11, 8}, {35, 4}, {39, 4}});
    add("CC", {{11, 16}, {35, 4}, {39, 2}, {41, 4}, {45, 2}});
    return m;
}

// Every (offset, width) the importers read must begin and end on the
// boundaries of our fields and lie before the line end.
TEST(JVGenLayout, ImporterFieldsFallOnFieldBoundaries)
{
    const auto reads = importerReads();
    // Equal counts, together with the non-null check below for each read type, mean every layout
    // type has a read list here.
    EXPECT_EQ(reads.size(), allLayouts().size());
    for (const auto& [type, fields] : reads) {
        SCOPED_TRACE(type);
        const RecordLayout* l = findLayout(type);
        ASSERT_NE(l, nullptr);
        // Boundaries are gathered from every occurrence of every field, so a read may span several
        // fields as long as it starts and ends on boundaries.
        std::set<int> starts, ends;
        for (const FieldDef& f : l->fields)
            for (int i = 0; i < f.count; ++i) {
                starts.insert(f.at(i));
                ends.insert(f.at(i) + f.width);
            }
        int furthest = 0;
        for (const auto& [offset, width] : fields) {
            EXPECT_TRUE(starts.count(offset)) << offset;
            EXPECT_TRUE(ends.count(offset + width)) << offset << "+" << width;
            furthest = std::max(furthest, offset + width);
        }
        // No read may reach into the CR LF.
        EXPECT_LE(furthest, l->length - 2);
        if (hasNewerLayout(type)) {
            // For newer-edition types the layout may not extend past the furthest read. With the
            // first test, this makes kNewerEnds agree with these read lists.
            EXPECT_EQ(furthest, l->length - 2);
        }
    }
}

}  // namespace
