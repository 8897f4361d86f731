/*
 * Tests the slow-pace check dialog for Tokyo R6 on 2024-06-02. Each test starts from class
 * defaults of 35 for turf and 40 for dirt and with no stored override. accept drives one dialog
 * through OK and returns the items it sent, while storedOverride reads back what the user database
 * holds. Together they check that a row is kept only when a value differs from the defaults, that
 * the card is told even when nothing is stored, and that a failed write sends nothing.
 */
#include "dbaccess.h"
#include "dialog_layout.h"
#include "ipc_items.h"
#include "layout_check.h"
#include "maintenance_gui.h"
#include "race_slow_pace_dialog.h"
#include "text_convert.h"

#include <wx/spinctrl.h>

#include <optional>

namespace {

// "202406020506", the 1600 m turf race whose class code the tests pass as "005".
const std::string kRace = mworld::raceCode("20240602", "05", 6);

// Turf 35 and dirt 40 for every class; "000" has no class (-9999).
void setSlowPaceDefaults()
{
    // Row 0 is the turf column and row 1 the dirt column, each filled across every class.
    SlowPaceTable table{};
    table[0].fill(35);
    table[1].fill(40);
    replaceSlowPaceTable(table);
}

std::optional<std::pair<int, int>> storedOverride()
{
    const std::vector<IBPP::Row> rows =
        sqlExecute<DbId::User>("SELECT siba,dirt FROM slow_check_mod WHERE racecode=?", kRace);
    if (rows.empty()) return std::nullopt;
    // IBPP columns are 1-based: siba, then dirt.
    return std::make_pair(ibppGet<int>(rows[0], 1), ibppGet<int>(rows[0], 2));
}

class RaceSlowPaceTest : public MaintenanceWindowTest {
protected:
    void SetUp() override
    {
        MaintenanceWindowTest::SetUp();
        // A failed or skipped base set-up leaves nothing to prepare.
        if (HasFatalFailure() || IsSkipped()) return;
        setSlowPaceDefaults();
        // Each test starts without an override row.
        sqlSubmit("DELETE FROM slow_check_mod");
    }
    // OK with the given values (nullopt: untouched); the items it sent.
    std::vector<std::pair<wxString, std::string>> accept(const std::string& jouken, std::optional<int> siba,
                                                         std::optional<int> dirt, bool* stored = nullptr)
    {
        // Only controls given a value are touched, so the dialog's own initial value stands for
        // the other.
        RaceSlowPaceCheckInputDialog d(parent, kRace, jouken, " ");
        if (siba) d.SibaControl()->SetValue(*siba);
        if (dirt) d.DirtControl()->SetValue(*dirt);
        // The log must exist before Accept so that it captures what is sent.
        ItemLog log;
        const bool ok = d.Accept();
        if (stored) *stored = ok;
        // Queued events are delivered before the log is read.
        pumpEvents();
        return log.items;
    }
};

TEST_F(RaceSlowPaceTest, StoresOnlyAChangeFromTheClassDefaults)
{
    {
        RaceSlowPaceCheckInputDialog d(parent, kRace, "005", " ");
        EXPECT_EQ(d.GetTitle(), u8("スローペースチェック"));
        // Wide enough for its title beside the window manager's buttons.
        EXPECT_GE(d.GetSize().x, titleBarWidth(&d));
        EXPECT_EQ(d.SibaControl()->GetValue(), 35);
        EXPECT_EQ(d.DirtControl()->GetValue(), 40);
        const std::vector<std::string> faults = layoutFaults(&d);
        // gtest streams the message only on failure, so front() is read only when the list is not
        // empty.
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
    // Untouched: no row, but the card is told all the same.
    auto items = accept("005", std::nullopt, std::nullopt);
    EXPECT_FALSE(storedOverride());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].first, ipcitem::kSlowPaceCheck);
    EXPECT_EQ(items[0].second, kRace);

    // One value changed writes both.
    accept("005", 30, std::nullopt);
    EXPECT_EQ(storedOverride(), std::make_pair(30, 40));
    {
        RaceSlowPaceCheckInputDialog d(parent, kRace, "005", " ");
        EXPECT_EQ(d.SibaControl()->GetValue(), 30);
        EXPECT_TRUE(d.Model()->Check().modified);
    }
    // Back to the defaults deletes the row.
    accept("005", 35, std::nullopt);
    EXPECT_FALSE(storedOverride());
}

TEST_F(RaceSlowPaceTest, AMissingClassDefaultStaysMissing)
{
    RaceSlowPaceCheckInputDialog d(parent, kRace, "000", " ");
    // The control shows -100, yet a run without edits stores nothing, and the -9999 kept in the
    // defaults is what a later row carries.
    EXPECT_EQ(d.SibaControl()->GetValue(), -100);
    accept("000", std::nullopt, std::nullopt);
    EXPECT_FALSE(storedOverride());
    // A value set by the user is stored, the untouched one as it was.
    accept("000", std::nullopt, 20);
    EXPECT_EQ(storedOverride(), std::make_pair(-9999, 20));
}

TEST_F(RaceSlowPaceTest, AFailedWriteShowsTheErrorAndSendsNothing)
{
    RaceSlowPaceCheckInputDialog d(parent, kRace, "005", " ");
    d.SibaControl()->SetValue(10);
    // Without the table, Accept's write fails.
    sqlSubmit("DROP TABLE slow_check_mod");
    ItemLog log;
    EXPECT_FALSE(d.Accept());
    pumpEvents();
    EXPECT_TRUE(log.items.empty());
    EXPECT_EQ(testMessages().notices.size(), 1u);
    // Recreated with the columns storedOverride reads and SetUp clears, so the table exists again
    // after this test.
    sqlSubmit("CREATE TABLE slow_check_mod( racecode char(12) not null, siba integer, dirt integer, "
              "primary key(racecode) )");
}

}  // namespace
