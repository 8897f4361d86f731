// A results page of the race selection window: one course of the meeting
// day, a panel per race with results (header line, results grid, payouts).
#pragma once

#include "ibpp.h"
#include "seiseki_ichiran_grid.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/scrolwin.h>

// The track-index calculation button; the race selection window handles it.
inline constexpr int kBabaIdxCalcButtonId = 211;

// The rows a built page shows.
struct SeisekiIchiranPageData {
    std::vector<IBPP::Row> races;
    std::vector<IBPP::Row> runners;
    SeisekiIchiranRaceItemCreater::CourseReads reads;
};

class SeisekiIchiranPage : public wxScrolledWindow {
public:
    SeisekiIchiranPage(wxWindow* parent, const IBPP::Date& kaisaibi, const std::string& place);

    // Builds the page unless it is built and `force` is false. Database
    // errors go to the caller.
    void ShowSeisekiIchiranPage(bool force);
    // Forgets the page's data so that the next show builds it again.
    void Invalidate() { data_.reset(); }
    bool IsBuilt() const { return data_ != nullptr; }
    const SeisekiIchiranPageData* Data() const { return data_.get(); }

    const IBPP::Date& Kaisaibi() const { return kaisaibi_; }
    const std::string& Place() const { return place_; }

    // The title line: "%d年%d月%d日 %s 成績一覧".
    static wxString TitleText(const IBPP::Date& kaisaibi, const std::string& place);

private:
    void Fill(int kakutei, const SeisekiIchiranPageData& data);
    // Rank letters that came after the page was laid out widened a race's
    // grid: its panel and the page make room.
    void MakeRoomFor(wxGrid& grid);

    IBPP::Date kaisaibi_;
    std::string place_;
    std::shared_ptr<const SeisekiIchiranPageData> data_;
};

// Texts of a race panel's header line, from a results-list race row.
wxString seisekiIchiranDateText(const std::string& racecode);
wxString seisekiIchiranRaceName(const IBPP::Row& race);
wxString seisekiIchiranPostTime(const IBPP::Timestamp& hassouZikoku);
