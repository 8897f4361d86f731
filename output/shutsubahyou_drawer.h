// The printed race card of one race: a heading, a title row, one block per
// runner with its five latest past runs, and a closing block with the race's
// level and pace figures; special-entry cards run over several pages.
#pragma once

#include "odds_row.h"
#include "page_text.h"
#include "print_rows.h"
#include "printing.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

class ShutsubahyouDrawer : public Drawer {
public:
    ShutsubahyouDrawer(const std::string& racecode, bool tokubetsu);

    // Reads the card once; false when the race or its runners are missing or
    // a database error stopped it (its text shown once).
    bool Load() override;
    bool DrawPage(wxGraphicsContext* gc, int page) override;
    wxSize GetPageSize() const override;
    // Race mode 1; special entries by the nominations Load prints. Asked
    // before Load too; the same answer all job long.
    int GetPageCount() const override;

    bool IsLoaded() const { return loaded; }
    const PrintRows& Rows() const { return rows; }

    // Steps of a page, each (width-like value, height) in page units.
    std::pair<double, double> DrawHeading(PageCanvas& gc);
    std::pair<double, double> DrawTitleRow(PageCanvas& gc, double y);
    std::pair<double, double> DrawRunnerRow(PageCanvas& gc, size_t index, double y);
    std::pair<double, double> DrawRaceLine(PageCanvas& gc, int page);
    std::pair<double, double> DrawContinuation(PageCanvas& gc, double y, int page);
    std::pair<double, double> DrawClosingBlock(PageCanvas& gc, double y, double right);

    // The texts of a run's cells, for the page and its checks.
    static wxString chakujunText(int kakutei);
    static wxString tsuukajunText(const std::string& tsuukajun);
    static wxString zougenText(int bataiju, int zougen, bool zougenNull);
    // The closing block: race level against the standard, the slow-pace
    // thresholds (turf / dirt), the senko average against the class; "---"
    // or "--.--" for what is missing.
    static wxString levelText(int level, int standard);
    static wxString slowPaceText(int siba, int dirt);
    static wxString senkoText(float average, float classIdx);
    // barei, or for 0 the race's year minus the birth year of the horse code
    // (0 when the code holds none).
    static int printedAge(int barei, const std::string& umacode, const std::string& racecode);

private:
    bool RunDb(const std::function<void()>& body) const;
    void DrawRunCell(PageCanvas& gc, const IBPP::Row& runner, size_t k, double x, double y, double rowH);
    double Scale() const;

    std::string racecode;
    bool tokubetsu;
    PrintRows rows;
    OddsRowPtr odds;
    SlowPaceCheck slowPace;
    std::map<std::string, wxString> marks;      // umacode -> mark text
    std::map<std::string, wxString> opponents;  // past racecode + umacode -> speed index text
    bool loaded = false;
    mutable int pageCount = -1;
    mutable bool dbFailed = false;
};
