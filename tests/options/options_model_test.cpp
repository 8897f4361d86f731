// The options without the dialog: the table of settings, the validation of
// edits, the values shown, and the save with its writers.
#include "option_rows.h"
#include "options_fixture.h"
#include "text_convert.h"
#include "user_setting_model.h"

#include <map>

// Walks every page of the options table, counting settings and categories separately.
TEST(OptionRows, NinePagesHold138SettingsWithUniqueKeys)
{
    ASSERT_EQ(optionPageNames().size(), 9u);
    size_t settings = 0, categories = 0;
    std::map<std::string, int> keys;
    for (const std::string& page : optionPageNames())
        for (const OptionRow& row : optionRows(page)) {
            // Categories carry no key, so they are left out of the key checks.
            if (row.kind == OptionKind::Category) {
                ++categories;
                continue;
            }
            ++settings;
            ++keys[row.key];
            // The lookup by key must return the very row in the table, not a copy or another row
            // with the same key.
            EXPECT_EQ(findOptionRow(row.key), &row);
        }
    EXPECT_EQ(settings, 138u);
    // As many distinct keys as settings: no key appears twice.
    EXPECT_EQ(keys.size(), 138u);
    EXPECT_EQ(categories, 11u);  // the other 50 are the slots of the master pages
    int slots = 0;
    for (const std::string& page : optionPageNames())
        if (const MasterPage* m = findMasterPage(page)) slots += m->slots;
    EXPECT_EQ(slots, 50);
}

TEST(OptionRows, EditsOutsideTheirRangeAreRefusedWithTheirMessage)
{
    const wxString runs10 = u8("表示する過去走数は、3～10走を指定してください");
    const wxString runs15 = u8("表示する過去走数は、3～15走を指定してください");
    const wxString oneToFive = u8("1～5走を指定してください");
    const wxString notNegative = u8("0以上の数値を指定してください");
    // Each case pairs a setting and a value with the text the validation returns for it.
    const struct {
        const char* name;
        long value;
        wxString message;  // empty: accepted
    } cases[] = {
        {"DisplayKakosouCount", 3, ""},        {"DisplayKakosouCount", 10, ""},
        {"DisplayKakosouCount", 11, runs10},   {"DisplayKakosouCount", 2, runs10},
        {"DisplayKaniKakosouCount", 15, ""},   {"DisplayKaniKakosouCount", 16, runs15},
        {"AveIdxCalcRange", 0, oneToFive},     {"AveIdxCalcRange", 5, ""},
        {"AgariSenkoTop3CalcRange", 6, oneToFive},
        {"KyuuyouThreshold", 0, ""},           {"KyuuyouThreshold", -1, notNegative},
        {"SpeedIdxChangeRatePerKGram", -1, notNegative},
        {"CSVDenmaKakoOutputCount", 0, oneToFive}, {"CSVDenmaKakoOutputCount", 6, oneToFive},
        {"CSVDenmaKakoOutputCount", 1, ""},
        {"TenkaiSihyouRaceCount", 99, ""},  // no range of its own
        {"SIRUSI3", -5, ""},
        // A setting is read as an int: beyond it nothing is accepted.
        {"KyuuyouThreshold", 2147483647, ""},  {"KyuuyouThreshold", 3000000000L, notNegative},
        {"SpeedIdxChangeRatePerKGram", 3000000000L, notNegative},
        {"TenkaiSihyouRaceCount", 3000000000L, u8("指定できる数値の範囲を超えています")},
        {"TenkaiSihyouRaceCount", -3000000000L, u8("指定できる数値の範囲を超えています")},
    };
    // value_or(wxString()) turns an accepted value (no message) into the empty string the cases
    // use.
    for (const auto& c : cases)
        EXPECT_EQ(optionValidationMessage(c.name, c.value).value_or(wxString()), c.message) << c.name << " " << c.value;
}

class OptionsModelTest : public OptionsTest {};

TEST_F(OptionsModelTest, ShownValuesAreStoredOnesElseTheDefault)
{
    // Stored rows for a number, two flags and a colour; the other keys keep their defaults.
    SetUpDb({"INSERT INTO user_setting(id,val) VALUES('DisplayKakosouCount','12')",
             "INSERT INTO user_setting(id,val) VALUES('DisplayXYZRaceColor','2')",
             "INSERT INTO user_setting(id,val) VALUES('PrintingShowSirusi','1')",
             "INSERT INTO user_setting(id,val) VALUES('SpeedIdxColour95','5649426')"});
    // Stored, also outside the accepted range.
    EXPECT_EQ(loadSettingValue("DisplayKakosouCount", wxVariant(5L)).GetLong(), 12);
    // Nothing stored: the default passed in is shown.
    EXPECT_EQ(loadSettingValue("DisplayKaniKakosouCount", wxVariant(10L)).GetLong(), 10);
    // A flag is ticked only for 1.
    EXPECT_FALSE(loadSettingValue("DisplayXYZRaceColor", wxVariant(true)).GetBool());
    // Stored 1 is the only value shown ticked; the row stored as 2 reads as false.
    EXPECT_TRUE(loadSettingValue("PrintingShowSirusi", wxVariant(false)).GetBool());
    wxVariant red;
    red << *wxRED;
    wxColour shown;
    shown << loadSettingValue("SpeedIdxColour95", red);
    // A colour is stored as one integer with red in the low byte: (0x12, 0x34, 0x56) is 0x563412,
    // i.e. 5649426.
    EXPECT_EQ(shown, wxColour(0x12, 0x34, 0x56));
    shown << loadSettingValue("SpeedIdxColour100", red);
    EXPECT_EQ(shown, *wxRED);
    // A key with no row gives back the default.
    EXPECT_EQ(loadSettingValue("X", wxVariant(wxString("t"))).GetString(), "t");
}

TEST_F(OptionsModelTest, SaveWritesEachKindAsOneIntegerAndTellsEveryInstance)
{
    SetUpDb();
    wxVariant colour;
    colour << wxColour(0x12, 0x34, 0x56);
    // The third field is the colour a slot showed; empty for plain settings.
    const std::vector<OptionValue> values = {
        {"DisplayKakosouCount", wxVariant(7L), {}},
        {"DenmaShowVUXPopup", wxVariant(false), {}},
        {"PrintingShowSirusi", wxVariant(true), {}},
        {"SpeedIdxColour100", colour, {}},
        {"SIRUSI3", wxVariant(u8("注")), {}},
    };
    const OptionSaveResult result = saveOptionValues(values);
    EXPECT_TRUE(result.completed);
    // written holds the indices of the values that were written.
    EXPECT_EQ(result.written.size(), values.size());
    // Settings in key order, flags as 0 or 1, the colour as its integer; SIRUSI3 is not among
    // them, as it goes to the mark master table.
    EXPECT_EQ(storedSettings(), (std::vector<std::string>{"DenmaShowVUXPopup=0", "DisplayKakosouCount=7",
                                                          "PrintingShowSirusi=1", "SpeedIdxColour100=5649426"}));
    // The reader sees the new value at once, not a cached one.
    EXPECT_EQ(getUserSettingLong("SpeedIdxColour100", 255), 5649426);
    EXPECT_EQ(masterRows("SELECT id,sirusi,weight FROM yosou_sirusi_master WHERE id=3"),
              std::vector<std::string>{"3:注:3000"});
    // One save sends exactly one user-setting item to the other instances.
    EXPECT_EQ(userSettingItems(), 1u);

    // Nothing to write: nothing written, and still told.
    EXPECT_TRUE(saveOptionValues({}).completed);
    // An empty save leaves the store as it was but still sends a second item.
    EXPECT_EQ(storedSettings().size(), 4u);
    EXPECT_EQ(userSettingItems(), 2u);

    // A value of a type that cannot be stored is told and skipped.
    const OptionSaveResult odd = saveOptionValues({{"Odd", wxVariant(1.5), {}}, {"FontUma", wxVariant(1L), {}}});
    // The double is skipped with a notice and only index 1 (FontUma) is written.
    EXPECT_EQ(odd.written, std::vector<size_t>{1});
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u8("未対応のValueType: double"));
}

TEST_F(OptionsModelTest, CheckListWritersGoToTheRowOfTheSlotsId)
{
    // With the table empty, every slot of the check-race list has no row.
    SetUpDb({"DELETE FROM check_race_master"});
    wxVariant colour;
    colour << wxColour(1, 2, 3);
    saveOptionValues({{"CHECK_RACE_COLOUR19", colour, {}},
                      {"CHECK_RACE_NAME4", wxVariant(u8("重賞")), wxColour(255, 255, 255)},
                      {"CHECK_UMA_NAME2", wxVariant(u8("本命")), wxColour(255, 255, 255)}});
    // A name saved into a slot without a row brings the white it showed; an
    // existing row keeps its colour.
    EXPECT_EQ(masterRows("SELECT id,name,color FROM check_race_master ORDER BY id"),
              (std::vector<std::string>{"4:重賞:16777215", "19::197121"}));
    // Row 2 already exists, so it takes the name and keeps its colour; the white passed is not
    // used.
    EXPECT_EQ(masterRows("SELECT id,name,color FROM check_uma_master WHERE id=2"),
              std::vector<std::string>{"2:本命:16711680"});
}

TEST_F(OptionsModelTest, ADatabaseErrorStopsTheSaveShowsItsTextAndTellsWhatWasWritten)
{
    SetUpDb();
    // The mark's text does not fit its column: the engine refuses it.
    const OptionSaveResult result = saveOptionValues({{"FontUma", wxVariant(1L), {}},
                                                      {"SIRUSI2", wxVariant(wxString(30, 'x')), {}},
                                                      {"FontDenma", wxVariant(1L), {}}});
    EXPECT_FALSE(result.completed);
    // The save stops at index 1: index 0 is written and index 2 (FontDenma) never is.
    EXPECT_EQ(result.written, std::vector<size_t>{0});
    EXPECT_EQ(storedSettings(), std::vector<std::string>{"FontUma=1"});
    ASSERT_EQ(testMessages().notices.size(), 1u);
    // The notice carries the database error's text, which is only checked for being there.
    EXPECT_FALSE(testMessages().notices[0].empty());
    // Something was written: the other windows are told.
    EXPECT_EQ(userSettingItems(), 1u);
}
