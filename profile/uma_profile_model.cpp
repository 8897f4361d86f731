/*
 * Reads one horse for the profile window and turns its row into the header's texts and positions.
 * loadUmaProfile runs the three queries below (horse, race history, slope workouts), then adds the
 * memo and the check-list colour. makeUmaHeaderTexts formats the SQL1 row, read through the
 * uma_col indexes, which must match that query's column order. umaHeaderLayout scales fixed pixel
 * sizes by a single factor, and the window name gives each horse a name of its own.
 */
#include "uma_profile_model.h"

#include "check_uma.h"
#include "dbaccess.h"
#include "jvcode.h"
#include "memo_edit.h"
#include "text_convert.h"

namespace ns_uma_profile {

// The yurai subselect matches both umacode and umaname, so a name origin is used only when it was
// stored under the horse's current name. It fills column 60, which is uma_col::kYurai.
const char* const SQL1 =
    "SELECT umacode,data_kubun,masshou_flag,touroku_date,masshou_date,birthday,umaname,zaikyuu_flag,kigou,sex,keiro,"
    "f_hanshoku_code,m_hanshoku_code,mf_hanshoku_code,mm_hanshoku_code,f_hanshoku_name,m_hanshoku_name,"
    "mf_hanshoku_name,mm_hanshoku_name,touzai,trainer_code,trainer_name,shoutai_area,breeder_code,breeder_name,"
    "sanchi,owner_code,owner_name,honshoukin,jump_honshoukin,fukashoukin,jump_fukashoukin,shuutokushoukin,"
    "jump_shuutokushoukin,total_chakukaisuu,jra_chakukaisuu,siba_chokusen_chakukaisuu,siba_migimawari_chakukaisuu,"
    "siba_hidarimawari_chakukaisuu,dirt_chokusen_chakukaisuu,dirt_migimawari_chakukaisuu,"
    "dirt_hidarimawari_chakukaisuu,siba_ryou_chakukaisuu,siba_yayaomo_chakukaisuu,siba_omo_chakukaisuu,"
    "siba_furyou_chakukaisuu,dirt_ryou_chakukaisuu,dirt_yayaomo_chakukaisuu,dirt_omo_chakukaisuu,"
    "dirt_furyou_chakukaisuu,siba_under1600_chakukaisuu,siba_1601_2200_chakukaisuu,siba_over2201_chakukaisuu,"
    "dirt_under1600_chakukaisuu,dirt_1601_2200_chakukaisuu,dirt_over2201_chakukaisuu,kyakusitsu_count,"
    "shussou_count,jravan_sakuseibi,(SELECT yurai FROM yurai y WHERE y.umacode=u.umacode AND y.umaname=u.umaname ) "
    "AS yurai FROM uma u WHERE umacode=?";

// The join's concatenation makes the engine find the horse's runs by the
// horse index and then their races, not walk every race.
const char* const SQL2 =
    "SELECT r.racecode,r.kaisaibi,r.place,r.kai,r.nichi,rn_6,jouken,grade,shubetsu,touroku_tousuu,wakuban,umaban,"
    "umaname,tanshou_ninkijun,kakutei,jockey_code,jockey_name,blinker,futan,track,kyori,siba_joutai,dirt_joutai,ijou,"
    "souha_time,timesa,tsuukajun,last_3f,bataiju,zougen,kakutoku_honshoukin,kakutoku_fukashoukin,aiteuma1_code,"
    "aiteuma1_name,aiteuma2_code,aiteuma2_name,aiteuma3_code,aiteuma3_name FROM race r INNER JOIN raceuma u ON "
    "u.racecode||''=r.racecode WHERE u.umacode=? AND ( r.data_kubun='7' OR r.data_kubun='A' OR r.data_kubun='B' ) "
    "ORDER BY r.racecode DESC";

// Sorts by date descending and then by time ascending, so the newest day comes first and that
// day's workouts stay in clock order.
const char* const SQL3 =
    "SELECT choukyou_datetime,tc_kubun,umacode,data_kubun,total_4f,total_3f,total_2f,lap_200_0,lap_800_600,"
    "lap_600_400,lap_400_200 FROM slope WHERE umacode=? ORDER BY CAST( choukyou_datetime AS date ) DESC, CAST( "
    "choukyou_datetime AS time ) ASC";

}  // namespace ns_uma_profile

// Checks for NULL first, so a NULL column comes back as an empty string and is never read as a
// string.
std::string rowText(const IBPP::Row& row, int col) { return row->IsNull(col) ? std::string() : ibppGet<std::string>(row, col); }

wxColour readCheckUmaColour(const std::string& umacode)
{
    // Only the colour is used from the filled info.
    CheckUmaInfo info;
    getCheckUmaInfo(umacode, info);
    return info.colour;
}

bool loadUmaProfile(const std::string& umacode, UmaProfileData& out)
{
    auto uma = sqlExecute<DbId::JV>(ns_uma_profile::SQL1, umacode);
    // Returns before anything is written, so a missing horse leaves out untouched. After this
    // point out is filled field by field, and a database error in a later read leaves it partly
    // filled.
    if (uma.empty()) return false;
    out.umacode = umacode;
    out.uma = uma.front();
    // An empty history or workout list is kept as an empty vector; it is not treated as a failure.
    out.senreki = sqlExecute<DbId::JV>(ns_uma_profile::SQL2, umacode);
    out.slope = sqlExecute<DbId::JV>(ns_uma_profile::SQL3, umacode);
    out.memo = readMemo(umaMemoTarget(umacode));
    out.checkColour = readCheckUmaColour(umacode);
    return true;
}

ChakuKaisuu parseChakukaisuu(const std::string& text) { return parseChakuKaisuu(text, 3); }

wxString formatChakukaisuu(const ChakuKaisuu& c)
{
    const int t = chakuTotal(c);
    // This check also keeps the rate divisions below from dividing by zero.
    if (t == 0) return u8("出走なし");
    // For counts 1,2,3,0,0,4 the total is 10, which gives 10.0, 30.0 and 60.0; every rate is a
    // percentage of all six counts.
    return wxString::Format(u8("%2d-%2d-%2d-%2d-%2d-%2d　 勝率: %0.1f　連対率: %0.1f　３着内率: %0.1f"), c[0], c[1], c[2],
                            c[3], c[4], c[5], c[0] * 100.0 / t, (c[0] + c[1]) * 100.0 / t,
                            (c[0] + c[1] + c[2]) * 100.0 / t);
}

UmaHeaderTexts makeUmaHeaderTexts(const IBPP::Row& uma, int currentYear)
{
    UmaHeaderTexts t;
    const wxString name = ibppGetWxString(uma, uma_col::kUmaname);
    t.title = u8("競走馬－") + name;
    t.name = name;
    while (t.name.length() < 15) t.name += wxUniChar(0x3000);
    const IBPP::Date birthday = ibppGet<IBPP::Date>(uma, uma_col::kBirthday);
    // The age counts years only, currentYear minus the birth year, whatever the month and day.
    t.profile = wxString::Format(u8("%s%d歳 %s %s"), wxString(getJVCodeHorseSex(rowText(uma, uma_col::kSex)).name2),
                                 currentYear - birthday.Year(),
                                 wxString(getJVCodeKeiro(rowText(uma, uma_col::kKeiro)).name1),
                                 wxString(getJVCodeUmaKigou(rowText(uma, uma_col::kKigou)).name1));
    t.birthday = wxString::Format(u8("%d年%d月%d日"), birthday.Year(), birthday.Month(), birthday.Day());
    // The added and main prize money are summed as long long before the division, so the sum does
    // not overflow int.
    const long long total = ibppGet<long long>(uma, uma_col::kFukashoukin) + ibppGet<long long>(uma, uma_col::kHonshoukin);
    // Divides by 100 and prints with no decimals, rounding: a total of 123456 shows as 1235万円.
    t.totalPrize = wxString::Format(u8("%0.0f万円"), total / 100.0);
    t.earningsPrize = wxString::Format(u8("%0.0f万円"), ibppGet<long long>(uma, uma_col::kShuutokushoukin) / 100.0);
    t.yurai = ibppGetWxString(uma, uma_col::kYurai);
    t.trainer = ibppGetWxString(uma, uma_col::kTrainerName) + " (" +
                wxString(getJVCodeTouzai(rowText(uma, uma_col::kTouzai)).name1) + ")";
    t.owner = ibppGetWxString(uma, uma_col::kOwnerName);
    t.breeder = ibppGetWxString(uma, uma_col::kBreederName);
    t.sanchi = ibppGetWxString(uma, uma_col::kSanchi);
    t.totalChaku = formatChakukaisuu(parseChakukaisuu(rowText(uma, uma_col::kTotalChaku)));
    t.jraChaku = formatChakukaisuu(parseChakukaisuu(rowText(uma, uma_col::kJraChaku)));
    t.sire = ibppGetWxString(uma, uma_col::kSire);
    t.dam = ibppGetWxString(uma, uma_col::kDam);
    t.damSire = ibppGetWxString(uma, uma_col::kDamSire);
    t.damDam = ibppGetWxString(uma, uma_col::kDamDam);
    return t;
}

UmaHeaderLayout umaHeaderLayout(bool large)
{
    UmaHeaderLayout l{};
    // Every size scales from one factor. For large: H=int(24.48)=24, W=340, N=int(38.4)=38,
    // X2=354, X3=696, Y1=38+24+10=72. For normal: H=18, W=250, N=28, X2=264, X3=516, Y1=56.
    l.s = large ? 1.36 : 1.0;
    l.H = static_cast<int>(18 * l.s);
    l.W = static_cast<int>(250 * l.s);
    l.N = static_cast<int>(l.H * 1.6);
    l.C1 = static_cast<int>(60 * l.s);
    l.C2 = static_cast<int>(50 * l.s);
    l.C3 = static_cast<int>(70 * l.s);
    l.C4 = static_cast<int>(40 * l.s);
    // The column offsets follow W and add unscaled gaps of 14 and 16.
    l.X2 = l.W + 14;
    l.X3 = 2 * l.W + 16;
    l.Y1 = l.N + l.H + 10;
    l.memoWidth = static_cast<int>(750 * l.s);
    return l;
}

// The same horse code always gives the same name.
std::string makeUmaProfileWindowName(const std::string& umacode) { return "UmaProfile_" + umacode; }
