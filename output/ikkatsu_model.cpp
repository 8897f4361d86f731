/*
 * Holds the state behind the batch dialog plus the free functions it uses: list texts, the
 * drawer-maker registry, printout assembly, mapping selections to race codes, CSV writing and the
 * final message. Places keep their given order and races are looked up per place; kai and nichi
 * per place feed only file names. WriteCsv sends each race through writeRaceCsv into either one
 * shared file or one file each and collects the outcome per race. Message turns that outcome into
 * the text shown and whether the dialog closes.
 */
#include "ikkatsu_model.h"

#include "csv_file_writer.h"
#include "jvcode.h"
#include "race_csv_file.h"
#include "text_convert.h"
#include "user_setting.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace {

int digitsAt(const std::string& racecode, size_t at)
{
    // Two digits at a position of the race code, or 0 when the code is too short; "03" at position
    // 10 gives 3.
    return racecode.size() >= at + 2 ? std::atoi(racecode.substr(at, 2).c_str()) : 0;
}

wxString raceLines(const IkkatsuModel& model, const wxString& head, const std::vector<std::string>& races)
{
    wxString text = head + "\n";
    for (const std::string& race : races) text += model.RaceLine(race) + "\n";
    return text;
}

}  // namespace

wxString ikkatsuItemText(const std::string& racecode, bool tokubetsu)
{
    const int racenum = digitsAt(racecode, 10);
    // Special-entry items also show the two digits at position 6 before 日, as in "15日11R"; others
    // show only the race number, as "11R".
    if (tokubetsu) return wxString::Format(u8("%d日%dR"), digitsAt(racecode, 6), racenum);
    return wxString::Format("%dR", racenum);
}

IkkatsuDrawerMakers& ikkatsuDrawerMakers()
{
    // A function-local static, so makers registered before any dialog are kept; makers left empty
    // disable the matching print buttons.
    static IkkatsuDrawerMakers makers;
    return makers;
}

bool canPrintIkkatsu(IkkatsuPrint what)
{
    const IkkatsuDrawerMakers& m = ikkatsuDrawerMakers();
    switch (what) {
    case IkkatsuPrint::Denma: return static_cast<bool>(m.denma);
    case IkkatsuPrint::Navigraph: return static_cast<bool>(m.navigraph);
    // Printing both needs both makers.
    case IkkatsuPrint::Both: return m.denma && m.navigraph;
    }
    return false;
}

std::unique_ptr<MyPrintout> buildIkkatsuPrintout(IkkatsuPrint what, const std::vector<std::string>& races,
                                                 bool tokubetsu)
{
    if (!canPrintIkkatsu(what)) return nullptr;
    const IkkatsuDrawerMakers& m = ikkatsuDrawerMakers();
    auto printout = std::make_unique<MyPrintout>();
    if (what != IkkatsuPrint::Both) {
        for (const std::string& race : races)
            printout->AddDrawer(what == IkkatsuPrint::Denma ? m.denma(race, tokubetsu) : m.navigraph(race, tokubetsu));
        return printout;
    }
    std::vector<std::unique_ptr<Drawer>> cards, navigraphs;
    for (const std::string& race : races) {
        cards.push_back(m.denma(race, tokubetsu));
        navigraphs.push_back(m.navigraph(race, tokubetsu));
    }
    // Setting 0, the default, gives card A, navigraph A, card B, navigraph B; any other value
    // gives card A, card B, navigraph A, navigraph B.
    if (getUserSettingLong("PrintingDenmaNaviSorting", 0) == 0) {
        for (size_t i = 0; i < races.size(); ++i) {
            printout->AddDrawer(std::move(cards[i]));
            printout->AddDrawer(std::move(navigraphs[i]));
        }
    } else {
        for (auto& card : cards) printout->AddDrawer(std::move(card));
        for (auto& navigraph : navigraphs) printout->AddDrawer(std::move(navigraph));
    }
    return printout;
}

IkkatsuModel::IkkatsuModel(const std::vector<std::string>& places, const IkkatsuRaces& races, bool tokubetsu)
    : places(places), races(races), tokubetsu(tokubetsu)
{
}

void IkkatsuModel::SetKaiNichi(const std::string& place, int kai, int nichi) { kaiNichi[place] = {kai, nichi}; }

std::vector<std::string> IkkatsuModel::ShownPlaces() const
{
    // At most kIkkatsuMaxCourses places, in their given order; any further place gets no column.
    return {places.begin(), places.begin() + static_cast<long>(std::min(places.size(), kIkkatsuMaxCourses))};
}

const std::vector<opener::IkkatsuRace>& IkkatsuModel::RacesOf(const std::string& place) const
{
    // A static empty list keeps the returned reference valid for an unknown place.
    static const std::vector<opener::IkkatsuRace> none;
    const auto it = races.find(place);
    return it == races.end() ? none : it->second;
}

std::vector<wxString> IkkatsuModel::ItemTexts(const std::string& place) const
{
    std::vector<wxString> texts;
    for (const opener::IkkatsuRace& race : RacesOf(place)) texts.push_back(ikkatsuItemText(race.racecode, tokubetsu));
    return texts;
}

bool IkkatsuModel::SeisekiEnabled() const
{
    // Checks every place, shown or not, for a race at stage 6 or 7.
    for (const std::string& place : places)
        for (const opener::IkkatsuRace& race : RacesOf(place))
            if (race.dataKubun == "6" || race.dataKubun == "7") return true;
    return false;
}

std::vector<std::string> IkkatsuModel::SelectedRaces(const std::vector<std::vector<int>>& selected) const
{
    const std::vector<std::string> shown = ShownPlaces();
    std::vector<std::string> codes;
    for (size_t i = 0; i < shown.size() && i < selected.size(); ++i) {
        const auto& list = RacesOf(shown[i]);
        std::vector<int> items = selected[i];
        // Sorted so codes follow list order whatever order the indices came in; indices out of
        // range are dropped.
        std::sort(items.begin(), items.end());
        for (int item : items)
            if (item >= 0 && static_cast<size_t>(item) < list.size()) codes.push_back(list[static_cast<size_t>(item)].racecode);
    }
    return codes;
}

std::string IkkatsuModel::RaceFileName(opener::RaceCsvKind kind, const std::string& racecode) const
{
    const auto it = kaiNichi.find(racecode.substr(8, 2));
    // kaiNichi is keyed by the place code at characters 8 and 9; a place without SetKaiNichi names
    // its file with 0 and 0.
    const auto [kai, nichi] = it == kaiNichi.end() ? std::pair<int, int>{0, 0} : it->second;
    return raceCsvFileName(kind, racecode, kai, nichi);
}

wxString IkkatsuModel::RaceLine(const std::string& racecode) const
{
    const JVCodeRecord place = getJVCodePlace(racecode.substr(8, 2));
    return wxString(place.name4) + wxString::Format("%dR", digitsAt(racecode, 10));
}

IkkatsuCsvOutcome IkkatsuModel::WriteCsv(opener::RaceCsvKind kind, const std::vector<std::string>& codes,
                                         bool oneFile) const
{
    return oneFile ? WriteOneFile(kind, codes) : WritePerRace(kind, codes);
}

IkkatsuCsvOutcome IkkatsuModel::WriteOneFile(opener::RaceCsvKind kind, const std::vector<std::string>& codes) const
{
    IkkatsuCsvOutcome outcome;
    if (codes.empty()) return outcome;
    bool anyWritten = false;
    // The shared file is named after the first race code only.
    const auto target = csvOutputPath(dayCsvFileName(kind, codes.front()));
    outcome.place = target;
    const bool written = writeCsvFile(target, [&](std::ostream& out) {
        for (const std::string& race : codes) {
            switch (writeRaceCsv(kind, race, tokubetsu, out)) {
            case RaceCsvResult::Written:
                // A blank line separates races in the shared file.
                out.write("\r\n\r\n", 4);
                anyWritten = true;
                break;
            case RaceCsvResult::Missing: outcome.missing.push_back(race); break;
            // A race gone from the database since the list was read: the others still go in.
            case RaceCsvResult::NotFound: outcome.failed.push_back(race); break;
            case RaceCsvResult::DbError:
                outcome.errorShown = true;
                // Returning false stops the loop and the file writer; the error has already been
                // shown.
                return false;
            }
        }
        // Nothing written makes writeCsvFile report failure, which the check below tells apart
        // from a real failure.
        return anyWritten;
    });
    if (!written && !outcome.errorShown && !anyWritten) {
        // No race was written: no file, as after a day without any results.
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        // The missing and failed lists stay, so Message still names those races.
        return outcome;
    }
    // Any other failure, a database error or a write that failed after races went in, drops the
    // lists and stops with a single message.
    if (!written) {
        outcome.missing.clear();
        outcome.failed.clear();
        outcome.stopped = true;
    }
    return outcome;
}

IkkatsuCsvOutcome IkkatsuModel::WritePerRace(opener::RaceCsvKind kind, const std::vector<std::string>& codes) const
{
    IkkatsuCsvOutcome outcome;
    // The message shows the output directory, not a file.
    outcome.place = csvOutputPath("").parent_path();
    for (const std::string& race : codes) {
        // NotFound until the writer runs the callback, so a race whose file never reached
        // writeRaceCsv counts as failed.
        RaceCsvResult result = RaceCsvResult::NotFound;
        const auto target = csvOutputPath(RaceFileName(kind, race));
        const bool written = writeCsvFile(target, [&](std::ostream& out) {
            result = writeRaceCsv(kind, race, tokubetsu, out);
            return result == RaceCsvResult::Written;
        });
        if (written) continue;
        if (result == RaceCsvResult::Missing) {
            // An earlier file of a race that has no results is not its result.
            std::error_code ignored;
            std::filesystem::remove(target, ignored);
            outcome.missing.push_back(race);
        } else {
            outcome.failed.push_back(race);
        }
    }
    return outcome;
}

IkkatsuMessage IkkatsuModel::Message(const IkkatsuCsvOutcome& outcome) const
{
    // Checked in order: a stop, failed races, races without results; an error already shown leaves
    // the stop text empty so nothing more appears.
    if (outcome.stopped)
        return {outcome.errorShown ? wxString() : u8("CSVファイルの出力に失敗しました"), false};
    if (!outcome.failed.empty())
        return {raceLines(*this, u8("以下のレースのファイル書き出しに失敗しました。"), outcome.failed), false};
    if (!outcome.missing.empty())
        return {raceLines(*this, u8("以下のレースは成績データが取得されていないため、書き出しを行いませんでした。"),
                          outcome.missing),
                false};
    // Only this success outcome sets closes, ending the dialog.
    return {csvPlaceMessage(u8("CSV出力が完了しました"), outcome.place), true};
}
