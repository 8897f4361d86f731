// Shared pieces of the page drawer tests: the special-entry races of the
// sizes the page counts turn on, rendered pages, pixels and the messages shown.
#pragma once

#include "dbaccess.h"
#include "gui_test.h"
#include "jv_test_support.h"
#include "message_service.h"
#include "printing.h"
#include "race_card_world.h"
#include "shutsubahyou_drawer.h"
#include "test_support.h"
#include "user_setting.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace print_test {

// A4 at 150 dpi.
inline const wxSize kA4(1240, 1754);

inline constexpr const char* kUnknownUma = "2099000001";  // no uma row

// Special-entry races after the world's last day: nominations by count.
struct SpecialRaces {
    std::map<int, std::string> byCount;  // 18, 19, 37, 38, 58 nominations
    std::string twentyWithThreeOut;      // 20 nominations, 3 of them ruled out, one more mark of a horse not nominated
    std::string shortTouroku;            // 20 nominations, touroku_tousuu 18
    std::string withUnregistered;        // the 38 race: its first nomination is "0000000000", its second has no uma row
};

inline std::vector<std::string> worldHorses(int count)
{
    std::vector<std::string> codes;
    for (const auto& row : jvQuery("SELECT DISTINCT umacode FROM raceuma WHERE umacode<>'0000000000' ORDER BY umacode"))
        if (static_cast<int>(codes.size()) < count) codes.push_back(row.front());
    return codes;
}

// The inserts of a special-entry race on `kaisaibi` (yyyy-mm-dd) nominating
// the horses in order (names トウロクバ1...).
inline std::vector<std::string> specialRaceSql(const std::string& code, const std::string& kaisaibi, int racenum,
                                               const std::vector<std::string>& horses, int touroku)
{
    std::vector<std::string> sql;
    sql.push_back(std::string("INSERT INTO tokubetsu(racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,"
                              "rn_hondai,rn_3,kaizi,grade,shubetsu,kigou,juuryou_shubetsu,jouken,kyori,track,"
                              "karisaku,touroku_tousuu) VALUES('")
                  + code + "','1','" + kaisaibi + "','05',1,4," + std::to_string(racenum)
                  + ",'ニューイヤーステークス','ニュー',12,'C','13','A01','4','999',1600,'11','A '," + std::to_string(touroku)
                  + ")");
    for (size_t i = 0; i < horses.size(); ++i)
        sql.push_back(std::string("INSERT INTO tokubetsuuma(racecode,umacode,renban,umaname,kigou,sex,touzai,"
                                  "trainer_code,trainer_name,futan) VALUES('")
                      + code + "','" + horses[i] + "'," + std::to_string(i + 1) + ",'トウロクバ" + std::to_string(i + 1)
                      + "','00','1','1','00001','調教師'," + (i % 2 ? "560" : "0") + ")");
    return sql;
}

inline const SpecialRaces& specialRaces()
{
    static const SpecialRaces races = [] {
        raceCardWorld();
        SpecialRaces s;
        const std::vector<std::string> horses = worldHorses(60);
        int raceNo = 1;
        std::vector<std::string> sql;
        auto add = [&](int nominations, int touroku) {
            char code[13];
            std::snprintf(code, sizeof code, "20240113%02d%02d", 5, raceNo++);
            const std::vector<std::string> some(horses.begin(), horses.begin() + nominations);
            for (std::string& q : specialRaceSql(code, "2024-01-13", raceNo - 1, some, touroku)) sql.push_back(std::move(q));
            return std::string(code);
        };
        for (int n : {18, 19, 37, 38, 58}) s.byCount[n] = add(n, n);
        s.twentyWithThreeOut = add(20, 20);
        s.shortTouroku = add(20, 18);
        s.withUnregistered = s.byCount[38];
        const std::string& r38 = s.withUnregistered;
        sql.push_back("UPDATE tokubetsuuma SET umacode='0000000000' WHERE racecode='" + r38 + "' AND renban=1");
        sql.push_back(std::string("UPDATE tokubetsuuma SET umacode='") + kUnknownUma + "' WHERE racecode='" + r38
                      + "' AND renban=2");
        // A run of "0000000000" before it: an unregistered nomination must not take its jockey.
        sql.push_back("INSERT INTO raceuma(racecode,umacode,umaban,wakuban,umaname,futan,kakutei,ijou,jockey_code,"
                      "jockey_name) VALUES('202401060501','0000000000',1,1,'他馬',550,1,'0','09999','他騎手')");
        jvExecute(sql);
        const auto out = jvQuery("SELECT umacode FROM tokubetsuuma WHERE racecode=? ORDER BY renban", {s.twentyWithThreeOut});
        for (int i = 0; i < 3; ++i)
            sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES( ? , ? , ? )", s.twentyWithThreeOut,
                      out[static_cast<size_t>(i)].front(), -9999);
        sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi(racecode,umacode,id) VALUES( ? , ? , ? )", s.twentyWithThreeOut,
                  horses.back() + "", -9999);
        return s;
    }();
    return races;
}

// Keeps the texts shown while it lives.
class RecordedMessages : public MessageService {
public:
    RecordedMessages() { setMessageService(this); }
    ~RecordedMessages() override { setMessageService(nullptr); }
    void Notice(const wxString& text, const wxString& caption) override
    {
        texts.push_back(text);
        captions.push_back(caption);
    }
    bool AskYesNo(const wxString&, const wxString&) override { return false; }
    std::vector<wxString> texts, captions;
};

// Page `page` of a printout of the drawers, rendered as the preview does.
inline wxBitmap renderPage(MyPrintout& printout, int page, const wxSize& size = kA4, bool* ok = nullptr)
{
    wxBitmap bitmap(size.x, size.y, 24);
    const bool drawn = renderPrintoutPage(printout, page, bitmap);
    if (ok) *ok = drawn;
    return bitmap;
}

// Page 1 of the drawer straight onto a white bitmap of `size`, unscaled.
inline wxBitmap drawPageOnWhite(Drawer& drawer, const wxSize& size, bool& ok)
{
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    ok = drawer.DrawPage(gc.get(), 1);
    gc.reset();
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Adds a printed card to the printout; the printout owns it.
inline ShutsubahyouDrawer* addCard(MyPrintout& printout, const std::string& racecode, bool tokubetsu)
{
    auto d = std::make_unique<ShutsubahyouDrawer>(racecode, tokubetsu);
    ShutsubahyouDrawer* raw = d.get();
    printout.AddDrawer(std::move(d));
    return raw;
}

inline std::string shotDir()
{
    const char* dir = std::getenv("KT_SHOT_DIR");
    const std::string folder = dir && *dir ? dir : testHome() + "/shots";
    std::filesystem::create_directories(folder);
    return folder;
}

inline bool savePng(const wxBitmap& bitmap, const std::string& name)
{
    return bitmap.SaveFile(wxString::FromUTF8(shotDir() + "/" + name), wxBITMAP_TYPE_PNG);
}

inline wxColour pixel(const wxImage& image, double x, double y)
{
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    return wxColour(image.GetRed(ix, iy), image.GetGreen(ix, iy), image.GetBlue(ix, iy));
}

// Whether any pixel of the row segment has the colour (within a small tolerance).
inline bool segmentHas(const wxImage& image, int x1, int x2, int y, const wxColour& c, int tolerance = 40)
{
    for (int x = x1; x <= x2; ++x) {
        const wxColour p = pixel(image, x, y);
        if (std::abs(p.Red() - c.Red()) <= tolerance && std::abs(p.Green() - c.Green()) <= tolerance
            && std::abs(p.Blue() - c.Blue()) <= tolerance)
            return true;
    }
    return false;
}

}  // namespace print_test
