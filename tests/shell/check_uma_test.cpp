// The check-horse lists: membership, the popup menu and its actions.
#include "check_uma.h"
#include "db_setup.h"
#include "gui_test.h"
#include "ipc.h"
#include "test_support.h"
#include "dbaccess.h"
#include "setting_colours.h"
#include "check_uma_send.h"

#include <gtest/gtest.h>

namespace {

// The stored integer keeps red in its lowest byte, green in the next and blue in the third:
// 0x123456 gives red 0x56, green 0x34 and blue 0x12. The result is always opaque.
TEST(CheckUmaColour, RedIsTheLowByte)
{
    const struct {
        long long stored;
        wxColour colour;
    } cases[] = {{255, wxColour(255, 0, 0)},     {65280, wxColour(0, 255, 0)},
                 {16711680, wxColour(0, 0, 255)}, {0x123456, wxColour(0x56, 0x34, 0x12)},
                 {0, wxColour(0, 0, 0)}};
    for (const auto& c : cases) {
        const wxColour got = colourFromSetting(c.stored);
        EXPECT_EQ(got, c.colour) << c.stored;
        EXPECT_EQ(got.Alpha(), wxALPHA_OPAQUE);
    }
}

class Received : public IPCEventHandler {
public:
    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat) override
    {
        // Each item is recorded as "item:data", keeping the data's exact bytes.
        items.push_back(item.utf8_string() + ":" + std::string(static_cast<const char*>(data), size));
    }
    std::vector<std::string> items;
};

class CheckUmaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GUI();
        installCheckUmaSender();  // as the main window does at start
        resetTestDatabases();
        ASSERT_TRUE(openOrCreateUserDb());
        testMessages().clear();
        // The IPC server is started before the handler is registered, so the broadcasts sent by
        // each choice reach this instance's `received`.
        ASSERT_TRUE(startIPCServer());
        registerIPCEventHandler(&received);
    }
    void TearDown() override
    {
        unregisterIPCEventHandler(&received);
        stopIPCServer();
    }
    static std::vector<std::pair<std::string, int>> rows()
    {
        // Reads back every check_uma row as a pair of horse code and list id, ordered by horse
        // code so the comparisons are stable.
        std::vector<std::pair<std::string, int>> out;
        for (const auto& r : sqlExecute<DbId::User>("SELECT umacode, id FROM check_uma ORDER BY umacode"))
            out.emplace_back(ibppGet<std::string>(r, 1), ibppGet<int>(r, 2));
        return out;
    }
    // Runs the menu item with that label for the horse.
    void choose(const std::string& umacode, const wxString& label)
    {
        // Builds the menu with the recording callback, finds the item by its label, and runs that
        // item's handler directly, without showing the menu.
        WindowUtil::CheckUmaMenu menu = WindowUtil::BuildCheckUmaMenu(umacode, callback);
        const int id = menu.menu->FindItem(label);
        ASSERT_NE(id, wxNOT_FOUND) << label;
        menu.handlers.at(id).Run();
    }
    Received received;
    std::vector<std::string> calls;
    WindowUtil::CheckUmaCallback callback = [this](const std::string& uma, int id, const wxColour& colour) {
        // A clear passes an invalid colour, which is recorded as "none".
        calls.push_back(uma + "/" + std::to_string(id) + "/" + (colour.IsOk() ? colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string() : "none"));
    };
};

const wxString kClear = wxString::FromUTF8("チェック馬消去");

TEST_F(CheckUmaTest, TheMenuOffersTheNamedListsAndTheClearItem)
{
    sqlSubmit("UPDATE check_uma_master SET name='' WHERE id=3");
    sqlSubmit("UPDATE check_uma_master SET name=NULL WHERE id=4");
    WindowUtil::CheckUmaMenu menu = WindowUtil::BuildCheckUmaMenu("2019100001");
    const wxMenuItemList& items = menu.menu->GetMenuItems();
    // The list with an empty name (id 3) and the one with a NULL name (id 4) are both left out.
    // That leaves eight list items, a separator and the clear item, and it is why labels[2] is
    // list 5.
    ASSERT_EQ(items.size(), 8u + 2u);  // ten lists, two without a name
    std::vector<wxString> labels;
    for (wxMenuItem* item : items) labels.push_back(item->GetItemLabelText());
    EXPECT_EQ(labels.front(), wxString::FromUTF8("チェック馬1"));
    EXPECT_EQ(labels[2], wxString::FromUTF8("チェック馬5"));
    EXPECT_TRUE(items[items.size() - 2]->IsSeparator());
    EXPECT_EQ(labels.back(), kClear);
    // There are nine handlers, one for each named list plus the clear item, whose list id is -1.
    EXPECT_EQ(menu.handlers.size(), 9u);
    EXPECT_EQ(menu.handlers.at(items.back()->GetId()).ListId(), -1);

    // The swatch: the list's colour inside a black outline.
    const wxImage swatch = items.front()->GetBitmap().ConvertToImage();
    ASSERT_EQ(swatch.GetSize(), wxSize(20, 20));
    const auto pixel = [&](int x, int y) {
        return wxColour(swatch.GetRed(x, y), swatch.GetGreen(x, y), swatch.GetBlue(x, y)).GetAsString(wxC2S_HTML_SYNTAX);
    };
    // The centre pixel of list 1's swatch has the list's red, while the pixels on the edge are
    // black.
    EXPECT_EQ(pixel(10, 10), "#FF0000");
    EXPECT_EQ(pixel(0, 10), "#000000");
    EXPECT_EQ(pixel(10, 0), "#000000");
}

TEST_F(CheckUmaTest, WithNoNamedListOnlyTheClearItemIsOffered)
{
    // With every list deleted, only the separator and the clear item remain.
    sqlSubmit("DELETE FROM check_uma_master");
    WindowUtil::CheckUmaMenu menu = WindowUtil::BuildCheckUmaMenu("2019100001");
    ASSERT_EQ(menu.menu->GetMenuItemCount(), 2u);
    EXPECT_TRUE(menu.menu->FindItemByPosition(0)->IsSeparator());
    EXPECT_EQ(menu.menu->FindItemByPosition(1)->GetItemLabelText(), kClear);
}

TEST_F(CheckUmaTest, ChoosingWritesMovesClearsAndTellsEveryInstance)
{
    const std::string uma = "2019100001";
    CheckUmaInfo info;
    // A horse on no list gives false, with id -1 and an invalid colour.
    EXPECT_FALSE(getCheckUmaInfo(uma, info));
    EXPECT_EQ(info.id, -1);
    EXPECT_FALSE(info.colour.IsOk());

    choose(uma, wxString::FromUTF8("チェック馬1"));
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, int>>{{uma, 1}}));
    ASSERT_TRUE(getCheckUmaInfo(uma, info));
    EXPECT_EQ(info.id, 1);
    EXPECT_EQ(info.name, wxString::FromUTF8("チェック馬1"));
    EXPECT_EQ(info.colour, wxColour(255, 0, 0));

    choose(uma, wxString::FromUTF8("チェック馬2"));  // one list per horse: it moves
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, int>>{{uma, 2}}));

    // Clearing deletes the horse's row; the callback is given id -1 and no colour.
    choose(uma, kClear);
    EXPECT_TRUE(rows().empty());
    choose(uma, kClear);  // nothing to delete, still told

    // Each of the four choices, including the clear that had nothing to delete, calls the callback
    // once and sends one "CheckUma" item carrying the horse code, without showing any notice.
    EXPECT_EQ(calls, (std::vector<std::string>{uma + "/1/#FF0000", uma + "/2/#0000FF", uma + "/-1/none",
                                               uma + "/-1/none"}));
    EXPECT_EQ(received.items, std::vector<std::string>(4, "CheckUma:" + uma));
    EXPECT_TRUE(testMessages().notices.empty());

    // A horse whose list is gone counts as on none.
    choose(uma, wxString::FromUTF8("チェック馬3"));
    // The check_uma row still holds list 3, but with that list gone from the master table, the
    // lookup reports no list.
    sqlSubmit("DELETE FROM check_uma_master WHERE id=3");
    EXPECT_FALSE(getCheckUmaInfo(uma, info));
}

TEST_F(CheckUmaTest, ListZeroActsAsClear)
{
    // The horse is put on list 5 directly, then a list with id 0 is added; choosing that list
    // deletes the row, just as a clear does.
    sqlSubmit("UPDATE OR INSERT INTO check_uma( umacode , id ) VALUES( ? , ? )", std::string("2019100002"), 5);
    sqlSubmit("INSERT INTO check_uma_master(id,name,color) VALUES(0,'Zero',0)");
    choose("2019100002", "Zero");
    EXPECT_TRUE(rows().empty());
}

TEST_F(CheckUmaTest, AHorseWithoutRegistrationNumberIsRefused)
{
    // The all-zero code and the empty code are each refused with exactly one notice, captioned
    // "Message", and leave no row, no callback call and no IPC item.
    for (const std::string uma : {"0000000000", ""}) {
        testMessages().clear();
        choose(uma, wxString::FromUTF8("チェック馬1"));
        ASSERT_EQ(testMessages().notices.size(), 1u);
        EXPECT_EQ(testMessages().notices[0],
                  wxString::FromUTF8("この馬は血統登録番号が設定されていないため、チェック馬を設定することができません"));
        EXPECT_EQ(testMessages().captions[0], "Message");
    }
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(received.items.empty());
}

}  // namespace
