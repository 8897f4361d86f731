#include "dbaccess.h"
#include "openers.h"
#include "race_card_frame.h"

#include <optional>

namespace {

// The CSV of a page: the race card on the card page, the results on the
// results page (a special-entry card has none).
std::optional<opener::RaceCsvKind> csvKindOfPage(int page)
{
    if (page == kPageStandard) return opener::RaceCsvKind::Denma;
    if (page == kPageSeiseki) return opener::RaceCsvKind::Seiseki;
    return std::nullopt;
}

}  // namespace

bool ShutsubahyouFrame::CanWriteCSV()
{
    return built_ && opener::hasRaceCsvWriter() && csvKindOfPage(currentPage_).has_value()
           && (currentPage_ == kPageStandard || !model_.IsTokubetsu());
}

std::optional<std::filesystem::path> ShutsubahyouFrame::WriteCSV()
{
    if (!CanWriteCSV()) return std::nullopt;
    // Header columns 4 and 5: the meeting and the day, for the file name.
    const IBPP::Row& header = model_.Header();
    return opener::writeRaceCsv(*csvKindOfPage(currentPage_), model_.Racecode(), ibppGet<int>(header, 4),
                                ibppGet<int>(header, 5), model_.IsTokubetsu());
}
