/*
 * Builds the options table as static data and answers lookups on it without a display. Each page
 * function returns its rows in display order: a category row starts a group and the setting rows
 * after it belong to that group until the next category. On first use, pages() gathers the setting
 * pages into a static map keyed by page name, and masterPages() does the same for the three
 * master-table pages. optionRows looks up a page by name, and findOptionRow finds a key through an
 * index of pointers into that map. The validation functions compare a value with its row's
 * inclusive min and max and pick the row's own message or the general one.
 */
#include "option_rows.h"

#include <map>

namespace {

// A category keeps OptionRow's defaults: kind Category, an empty key, def 0, no choices and no
// range.
OptionRow category(const char* label)
{
    OptionRow r;
    r.label = label;
    return r;
}
// Shared by Flag and Colour rows, so min, max and message stay at OptionRow's defaults; only
// Integer rows are ever checked against them.
OptionRow setting(OptionKind kind, const std::string& key, const char* label, long def)
{
    OptionRow r;
    r.kind = kind;
    r.key = key;
    r.label = label;
    r.def = def;
    return r;
}
OptionRow flag(const char* key, const char* label, long def) { return setting(OptionKind::Flag, key, label, def); }
// Without min, max and message, the row accepts any int, and a refused value (one beyond a long)
// shows kOutOfRange.
OptionRow integer(const char* key, const char* label, long def, long min = INT_MIN, long max = INT_MAX,
                  const char* message = nullptr)
{
    // Aggregate order follows OptionRow's fields: kind, key, label, def, choices (empty here),
    // min, max, message.
    return {OptionKind::Integer, key, label, def, {}, min, max, message};
}
OptionRow choice(const char* key, const char* label, std::vector<std::string> choices)
{
    // def 0 selects the first label unless a stored value names another position.
    return {OptionKind::Choice, key, label, 0, std::move(choices)};
}
OptionRow colour(const std::string& key, const char* label, long def) { return setting(OptionKind::Colour, key, label, def); }

// Rows keep only these pointers. optionRangeMessage falls back to kOutOfRange for a row with no
// message.
const char* const kPastRuns10 = "表示する過去走数は、3～10走を指定してください";
const char* const kPastRuns15 = "表示する過去走数は、3～15走を指定してください";
const char* const kNotNegative = "0以上の数値を指定してください";
const char* const kOneToFive = "1～5走を指定してください";
const char* const kOutOfRange = "指定できる数値の範囲を超えています";

std::vector<OptionRow> mainPage()
{
    return {
        category("出馬表"),
        flag("RemoveChihouKaigaiSenreki", "地方・海外のレースを減戦処理する", 0),
        integer("DisplayKakosouCount", "出馬表に表示する過去走(3～10)", 5, 3, 10, kPastRuns10),
        integer("DisplayKaniKakosouCount", "簡易出馬表に表示する過去走(3～15)", 10, 3, 15, kPastRuns15),
        integer("KyuuyouThreshold", "休養とみなす期間(日数)", 60, 0, INT_MAX, kNotNegative),
        choice("TenkaiSihyouCalcMethod", "展開指標の計算方法", {"通過順", "通過順と頭数"}),
        integer("TenkaiSihyouRaceCount", "展開指標の計算対象レース数(1～5)", 5),
        flag("DisplayXYZRaceColor", "XYZランクの対象レースを着色する", 1),
        flag("DisplaySpeedIdxTop4", "過去3走のスピード指数ベスト4のレースを着色する", 1),
        flag("DisplaySenkoAgariTop3", "先行・上がり指数のベスト3を表示する", 1),
        flag("SenkoAgariTop3DistinguishSibaDirt", "先行・上がり指数のベスト3計算は芝・ダートを区別する", 0),
        integer("AgariSenkoTop3CalcRange", "先行・上がり指数のベスト３のチェック範囲(前1～5走)", 2, 1, 5, kOneToFive),
        flag("DisplayDenmaSeireiColumn", "性齢・馬記号を表示する", 1),
        flag("DisplayDenmaJockeyColumn", "騎手を表示する", 1),
        flag("DisplayDenmaTrainerColumn", "調教師を表示する", 1),
        flag("DisplayDenmaOddsColumn", "オッズを表示する", 1),
        flag("DisplayDenmaAveIdxColumn", "平均指数を表示する", 1),
        flag("DisplayDenmaTenkaiSihyouColumn", "展開指標を表示する", 1),
        flag("DisplayDenmaChakujunColumn", "着順を表示する", 1),
        flag("DisplayDenmaBataijuColumn", "馬体重を表示する", 1),
        flag("DenmaShowVUXPopup", "VUXコメントをポップアップ表示する", 1),
        category("ナビグラフ"),
        flag("DenmaNavigraphExcludeLowIdx",
             "他の馬の平均よりも50以上低い指数を、ペース・上がり指数平均の計算から除外する。", 0),
    };
}

std::vector<OptionRow> speedIdxPage()
{
    return {
        integer("SpeedIdxChangeRatePerKGram", "斤量1キロあたりの指数増減", 2, 0, INT_MAX, kNotNegative),
        choice("UseAdjSpeedIdx", "出馬表で使用するスピード指数", {"通常", "今回の斤量で調整"}),
        // Shown as the index calculations read it: adjusted unless stored otherwise.
        flag("UseAdjAgariIdx", "上がり指数を今回の斤量で調整する", 1),
        flag("ABCDRankDistinguishSibaDirt", "ABCDランクは芝・ダートを区別する", 1),
        flag("AveIdxCalcSlowPaceAware", "平均指数計算でスローペースを考慮する", 1),
        integer("AveIdxCalcRange", "平均指数の計算対象(前1～5走)", 5, 1, 5, kOneToFive),
    };
}

// Default colours in the 0x00BBGGRR form that OptionRow::def uses for colour rows.
const long kRed = 255, kBlue = 16711680, kDarkGreen = 25600, kMagenta = 16711935, kBlack = 0;

// One category of index colours: keys prefix + suffix, from the top band down.
void colourBands(std::vector<OptionRow>& rows, const char* title, const std::string& prefix,
                 const std::vector<std::pair<const char*, const char*>>& bands)
{
    // Seven defaults for the top seven bands; every band after the seventh defaults to kBlack.
    // Example: of the 16 speed bands, "100" is red, "95" and "90" blue, "85" and "80" dark green,
    // "75" and "70" magenta, and "65" down to "Low" black.
    static const long defaults[] = {kRed, kBlue, kBlue, kDarkGreen, kDarkGreen, kMagenta, kMagenta};
    rows.push_back(category(title));
    for (size_t i = 0; i < bands.size(); ++i)
        rows.push_back(colour(prefix + bands[i].first, bands[i].second, i < 7 ? defaults[i] : kBlack));
}

std::vector<OptionRow> colourPage()
{
    std::vector<OptionRow> rows;
    colourBands(rows, "スピード指数", "SpeedIdxColour",
                {{"100", "100～"}, {"95", "95～99"}, {"90", "90～94"}, {"85", "85～89"}, {"80", "80～84"},
                 {"75", "75～79"}, {"70", "70～74"}, {"65", "65～69"}, {"60", "60～64"}, {"55", "55～59"},
                 {"50", "50～54"}, {"45", "45～49"}, {"40", "40～44"}, {"35", "35～39"}, {"30", "30～34"},
                 {"Low", "～29"}});
    // Shared by both smaller indexes, so the SenkoIdxColour and AgariIdxColour keys get the same
    // suffixes, labels and defaults. With 10 bands, "20" is red and "M15", "M20" and "Low" are
    // black.
    const std::vector<std::pair<const char*, const char*>> small = {
        {"20", "20～"},       {"15", "15～19"},       {"10", "10～14"},       {"5", "5～9"},
        {"0", "0～4"},        {"M5", "-5～-1"},       {"M10", "-10～-6"},     {"M15", "-15～-11"},
        {"M20", "-20～-16"}, {"Low", "～-21"}};
    colourBands(rows, "先行指数", "SenkoIdxColour", small);
    colourBands(rows, "上がり指数", "AgariIdxColour", small);
    return rows;
}

std::vector<OptionRow> printPage()
{
    return {
        category("出馬表印刷"),
        flag("PrintingUseColour", "カラー印刷する", 1),
        flag("PrintingFillIdxColour", "出馬表のカラー印刷時に、指数のバックに色を付ける", 1),
        flag("PrintingSlowPaceStrikeout", "スローペースの指数に横線を引く", 1),
        flag("PrintingShowSirusi", "印を表示する", 0),
        category("出馬表+ナビグラフ印刷"),
        choice("PrintingDenmaNaviSorting", "出馬表・ナビグラフを印刷する順番", {"レース毎", "種類毎"}),
    };
}

std::vector<OptionRow> csvPage()
{
    std::vector<OptionRow> rows;
    // Each flag added through this helper defaults to 1; the two flags after the last list are
    // added on their own with default 0.
    auto flags = [&](std::initializer_list<std::pair<const char*, const char*>> list) {
        for (const auto& [key, label] : list) rows.push_back(flag(key, label, 1));
    };
    rows.push_back(category("レース項目"));
    flags({{"CSVDenmaHTime", "発走時刻"}, {"CSVDenmaAveSenkouIdx", "先行指数平均"},
           {"CSVDenmaSlowPaceCheck", "スローペースチェック"}});
    rows.push_back(category("出走馬項目"));
    flags({{"CSVDenmaWakuban", "枠番"},          {"CSVDenmaUmaban", "馬番"},
           {"CSVDenmaUmaName", "馬名"},          {"CSVDenmaBlinker", "ブリンカー"},
           {"CSVDenmaFutan", "負担重量"},        {"CSVDenmaMinarai", "騎手見習い(減量)"},
           {"CSVDenmaJockey", "騎手"},           {"CSVDenmaTrainer", "調教師"},
           {"CSVDenmaTouzai", "所属"},           {"CSVDenmaAdjSpeedIdx", "スピード指数調整値"},
           {"CSVDenmaABCDRank", "スピード指数調整値ランク"}, {"CSVDenmaAverageSpeedIdx", "平均指数"},
           {"CSVDenmaAverageRank", "平均指数ランク"}, {"CSVDenmaTankaiSihyou", "展開指標"},
           {"CSVDenmaTanshouNinkijun", "単勝人気順"}, {"CSVDenmaTanshouOdds", "単勝オッズ"},
           {"CSVDenmaChakujun", "着順"},         {"CSVDenmaBataiju", "馬体重"},
           {"CSVDenmaZougan", "増減"},           {"CSVDenmaSex", "性別"},
           {"CSVDenmaBarei", "馬齢"},            {"CSVDenmaKeiro", "毛色"},
           {"CSVDenmaOwner", "馬主"},            {"CSVDenmaBreeder", "生産者"},
           {"CSVDenmaSanchi", "産地"},           {"CSVDenmaShuutokuShoukin", "収得賞金"},
           {"CSVDenmaTotalShoukin", "総賞金"},   {"CSVDenmaFName", "父馬名"},
           {"CSVDenmaMName", "母馬名"},          {"CSVDenmaMFName", "母父馬名"},
           {"CSVDenmaMMName", "母母馬名"}});
    rows.push_back(category("出走馬過去成績項目"));
    // The count row sits at the head of the past-results category, before the flags it applies to.
    rows.push_back(integer("CSVDenmaKakoOutputCount", "出力範囲(前1～5走)", 5, 1, 5, kOneToFive));
    flags({{"CSVDenmaKakoKaisaibi", "開催日"},   {"CSVDenmaKakoPlace", "競馬場"},
           {"CSVDenmaKakoSurface", "芝・ダート"}, {"CSVDenmaKakoKyori", "距離"},
           {"CSVDenmaKakoSpeedIdx", "スピード指数"}, {"CSVDenmaKakoChakujun", "着順"},
           {"CSVDenmaKakoPaceIdx", "ペース指数"}, {"CSVDenmaKakoSenkouIdx", "先行指数"},
           {"CSVDenmaKakoAgariIdx", "上がり指数"}, {"CSVDenmaKakoKaiJoNichi", "回場日"},
           {"CSVDenmaKakoRaceName", "レース名"}, {"CSVDenmaKakoJouken", "クラス"},
           {"CSVDenmaKakoTousuu", "頭数"},       {"CSVDenmaKakoWakuban", "枠番"},
           {"CSVDenmaKakoUmaban", "馬番"},       {"CSVDenmaKakoJockey", "騎手"},
           {"CSVDenmaKakoFutan", "負担重量"},    {"CSVDenmaKakoBabaCondition", "馬場状態"},
           {"CSVDenmaKakoSouhaTime", "走破タイム"}, {"CSVDenmaKakoChakusa", "着差"},
           {"CSVDenmaKakoBabaIdx", "馬場指数"},  {"CSVDenmaKakoTsuukajun", "通過順"},
           {"CSVDenmaKakoFirst3F", "前３Ｆ"},    {"CSVDenmaKakoLast3F", "後３Ｆ"},
           {"CSVDenmaKakoBataiju", "馬体重"},    {"CSVDenmaKakoZougen", "増減"}});
    rows.push_back(flag("CSVDenmaKakoTanshouNinkijun", "単勝人気順", 0));
    rows.push_back(flag("CSVDenmaKakoKakutokuShoukin", "獲得賞金", 0));
    return rows;
}

std::vector<OptionRow> fontPage()
{
    // One list for all font rows; each choice starts at position 0.
    const std::vector<std::string> sizes = {"通常", "大きい"};
    return {
        category("文字サイズ"),
        choice("DenmaMode", "スピード指数", {"通常", "指数強調"}),
        choice("FontDenma", "出馬表・成績・特別レース登録馬表", sizes),
        choice("FontDenmaSelect", "レース選択・チェック馬・開催別成績一覧", sizes),
        choice("FontUma", "競走馬", sizes),
        choice("FontJockeyTrainer", "騎手・調教師", sizes),
        choice("FontJockeyTrainerList", "騎手・調教師リスト", sizes),
        choice("FontOtherWindow", "開催日選択・馬主情報・生産者情報など", sizes),
    };
}

const std::map<std::string, std::vector<OptionRow>>& pages()
{
    // Built once, on the first call. The map orders pages by string comparison, not tree order,
    // which optionPageNames gives. The three master pages have no entry, so optionRows gives them
    // the empty list.
    static const std::map<std::string, std::vector<OptionRow>> p = {
        {kMainPageName, mainPage()}, {kSpeedIdxPageName, speedIdxPage()}, {"指数表示色", colourPage()},
        {"印刷", printPage()},       {"出馬表CSV", csvPage()},           {kFontPageName, fontPage()},
    };
    return p;
}

const std::map<std::string, MasterPage>& masterPages()
{
    // Each entry holds the query, slot count, category label, name prefix, colour prefix and name
    // label. The marks page selects no colour column, and its empty colour prefix means its slots
    // get no colour property.
    static const std::map<std::string, MasterPage> p = {
        {"印", {"SELECT id , sirusi FROM yosou_sirusi_master WHERE id<>-9999 ORDER BY id", 20, "印", "SIRUSI", "", "表示"}},
        {"チェック馬",
         {"SELECT id , name , color FROM check_uma_master ORDER BY id", 10, "チェック馬", "CHECK_UMA_NAME",
          "CHECK_UMA_COLOUR", "表示名"}},
        {"チェックレース",
         {"SELECT id , name , color FROM check_race_master ORDER BY id", 20, "チェックレース", "CHECK_RACE_NAME",
          "CHECK_RACE_COLOUR", "表示名"}},
    };
    return p;
}

}  // namespace

const std::vector<std::string>& optionPageNames()
{
    // Tree order, with the three master pages among the setting pages.
    static const std::vector<std::string> names = {kMainPageName, kSpeedIdxPageName, "指数表示色", "印刷", "出馬表CSV",
                                                   "印",          "チェック馬",      "チェックレース", kFontPageName};
    return names;
}

const std::vector<OptionRow>& optionRows(const std::string& page)
{
    // A static empty vector, so a reference can be returned for an unknown name or a master page.
    static const std::vector<OptionRow> none;
    const auto it = pages().find(page);
    return it == pages().end() ? none : it->second;
}

const OptionRow* findOptionRow(const std::string& key)
{
    // Built once from the static page map, so the stored pointers stay valid for the program's
    // life. Categories are skipped because their keys are empty. If one key appeared on two pages,
    // the row met later in the map's key order would win.
    static const std::map<std::string, const OptionRow*> byKey = [] {
        std::map<std::string, const OptionRow*> m;
        for (const auto& [page, rows] : pages())
            for (const OptionRow& row : rows)
                if (row.kind != OptionKind::Category) m[row.key] = &row;
        return m;
    }();
    const auto it = byKey.find(key);
    return it == byKey.end() ? nullptr : it->second;
}

std::optional<wxString> optionValidationMessage(const wxString& name, long value)
{
    const OptionRow* row = findOptionRow(name.utf8_string());
    // Accepted when the key has no row, when the row is not Integer, or when min <= value <= max.
    // Example: DisplayKakosouCount at 10 is accepted; at 11 it is outside 3..10 and gets
    // kPastRuns10.
    if (!row || row->kind != OptionKind::Integer || (value >= row->min && value <= row->max)) return std::nullopt;
    return optionRangeMessage(name);
}

wxString optionRangeMessage(const wxString& name)
{
    const OptionRow* row = findOptionRow(name.utf8_string());
    // An unknown name, or a row without its own message, gets kOutOfRange; the text is read as
    // UTF-8.
    return wxString::FromUTF8(row && row->message ? row->message : kOutOfRange);
}

const MasterPage* findMasterPage(const std::string& page)
{
    const auto it = masterPages().find(page);
    // Points into the static map, so the pointer stays valid for the program's life.
    return it == masterPages().end() ? nullptr : &it->second;
}
