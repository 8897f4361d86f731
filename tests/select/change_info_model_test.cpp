// The change text of a day: one block per race with changes, one change a
// line, in the order of the rows.
#include "change_info_model.h"

#include "world_home.h"

#include <gtest/gtest.h>

namespace {

// Converts UTF-8 literals so the expected texts compare with the model's wxString output.
wxString u(const char* s) { return wxString::FromUTF8(s); }

// Minutes since midnight times 600000; for example ticks(15, 40) is 940 * 600000 = 564000000.
int ticks(int h, int m) { return (h * 60 + m) * 600000; }

// Place and race number are cut from the code's characters 8–9 and 10–11, so "202301070511" gives
// place "05", race 11. Stage "2", 1600 m, track "11" and post time 15:40 form the baseline that
// each case changes.
RaceSelectRace race(const std::string& code, const char* name = "")
{
    RaceSelectRace r;
    r.racecode = code;
    r.place = code.substr(8, 2);
    r.racenum = std::stoi(code.substr(10, 2));
    r.dataKubun = "2";
    r.rn10 = name;
    r.kyori = 1600;
    r.track = "11";
    r.hassou = ticks(15, 40);
    return r;
}

// A runner with weight 560 (shown as 56.0), no irregularity ("0") and the new jockey; cases add
// the before-change fields they need.
ChangeInfoRunner runner(const std::string& code, int umaban, const char* name)
{
    ChangeInfoRunner u;
    u.racecode = code;
    u.umaban = umaban;
    u.umaname = name;
    u.futan = 560;
    u.jockeyName = "新騎手";
    u.ijou = "0";
    return u;
}

class ChangeInfoModelTest : public ::testing::Test {
protected:
    void SetUp() override { cardWorld(); }  // the code tables
};

TEST_F(ChangeInfoModelTest, EachKindOfChangeHasItsLine)
{
    const std::string rc = "202301070511";
    struct Case {
        const char* what;
        RaceSelectRace race;
        std::vector<ChangeInfoRunner> runners;
        const char* text;
    };
    std::vector<Case> cases;
    {
        RaceSelectRace r = race(rc, "東京新聞杯");
        // bcHassou equal to hassou still gives a line, so the change is detected by bcHassou being
        // set, not by the two times differing.
        r.bcHassou = ticks(15, 40);  // the same time still counts
        cases.push_back({"post time", r, {}, "【東京11R 東京新聞杯】\n[発走時刻変更] 15:40 → 15:40\n"});
    }
    {
        RaceSelectRace r = race(rc);
        r.bcGrade = "E";
        r.grade = "C";
        cases.push_back({"grade", r, {}, "【東京11R】\n[グレード変更]  → Ｇ３\n"});
    }
    {
        RaceSelectRace r = race(rc);
        r.bcKyori = 1400;
        // With bcKarisaku empty, both sides show the current rail, trimmed from "B " to (B).
        r.bcTrack = "23";
        r.karisaku = "B ";
        cases.push_back({"course", r, {}, "【東京11R】\n[コース変更] ダ1400m(B) → 芝1600m(B)\n"});
    }
    {
        RaceSelectRace r = race(rc);
        r.bcKarisaku = "A";
        r.karisaku = "C";
        cases.push_back({"rail", r, {}, "【東京11R】\n[コース変更] 芝1600m(A) → 芝1600m(C)\n"});
    }
    {
        RaceSelectRace r = race(rc);
        r.dataKubun = "9";
        r.bcHassou = ticks(15, 0);
        ChangeInfoRunner u = runner(rc, 3, "ハヤテ");
        // In a cancelled race the runners' changes are dropped and the block is just the header
        // and レース中止.
        u.ijou = "1";
        cases.push_back({"cancelled", r, {u}, "【東京11R】\nレース中止"});
    }
    {
        ChangeInfoRunner scratched = runner(rc, 3, "ハヤテ");
        scratched.ijou = "1";
        scratched.bcJockeyName = "旧騎手";
        scratched.bcJockeyMinarai = 2;
        scratched.bcFutan = 570;
        ChangeInfoRunner unnumbered = runner(rc, 0, "ミバン");
        unnumbered.ijou = "3";
        ChangeInfoRunner noWeight = runner(rc, 7, "カルイ");
        noWeight.futan = 0;
        noWeight.bcJockeyName = "旧騎手";
        ChangeInfoRunner weightOnly = runner(rc, 9, "オモイ");
        weightOnly.bcFutan = 540;
        // Runners of another race code do not appear in this race's block, and no block is made
        // for a race not passed in.
        ChangeInfoRunner otherRace = runner("202301070512", 1, "ベツ");
        otherRace.ijou = "1";
        // Irregularity lines come first, in input order, then jockey changes. Umaban 0 prints no
        // number. A weight of 0 prints as ---. A weight change without a jockey change (horse 9)
        // gives no line.
        cases.push_back({"runners",
                         race(rc),
                         {unnumbered, scratched, noWeight, weightOnly, otherRace},
                         "【東京11R】\n[競走除外] ミバン\n[出走取消] 3番 ハヤテ\n"
                         "[騎手変更] 3番 ハヤテ △旧騎手(57.0) → 新騎手(56.0)　　\n"
                         "[騎手変更] 7番 カルイ 旧騎手(---) → 新騎手(---)　　\n"});
    }
    {
        RaceSelectRace r = race(rc);
        r.kyori = 0;
        r.bcKyori = 1800;  // no distance now: not a change
        cases.push_back({"distance unknown", r, {}, ""});
        // Excluded at the start and a jockey change: the irregularity line first.
        ChangeInfoRunner both = runner(rc, 5, "ホースC");
        both.ijou = "2";
        both.bcJockeyName = "旧騎手";
        both.jockeyMinarai = 3;
        cases.push_back({"excluded at the start", race(rc), {both},
                         "【東京11R】\n[発走除外] 5番 ホースC\n[騎手変更] 5番 ホースC 旧騎手(56.0) → ▲新騎手(56.0)　　\n"});
    }
    cases.push_back({"nothing", race(rc), {}, ""});
    // Each case passes one race, so the text holds at most one block.
    for (const Case& c : cases) EXPECT_EQ(makeChangeInfoText({c.race}, c.runners), u(c.text)) << c.what;
}

TEST_F(ChangeInfoModelTest, BlocksFollowTheRowsWithOneEmptyLineBetween)
{
    RaceSelectRace cancelled = race("202301070501");
    cancelled.dataKubun = "9";
    RaceSelectRace moved = race("202301070502", "若駒S");
    moved.bcHassou = ticks(10, 5);
    // A race with no changes gives no block and no blank line.
    const RaceSelectRace quiet = race("202301070503");
    RaceSelectRace late = race("202301070603");
    // Place "06" gives the 中山 header. Blocks follow the input order: {late, moved} starts with
    // 中山3R.
    late.bcHassou = ticks(16, 0);
    // A cancelled block ends without a line feed: the next header follows it directly.
    EXPECT_EQ(makeChangeInfoText({cancelled, moved, quiet, late}, {}),
              u("【東京1R】\nレース中止\n【東京2R 若駒S】\n[発走時刻変更] 10:05 → 15:40\n\n"
                "【中山3R】\n[発走時刻変更] 16:00 → 15:40\n"));
    // By post time the blocks come in that order.
    EXPECT_TRUE(makeChangeInfoText({late, moved}, {}).StartsWith(u("【中山3R】")));
}

}  // namespace
