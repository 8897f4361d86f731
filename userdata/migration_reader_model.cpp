/*
 * Reads the predecessor's files for the takeover and turns their lines into counted outcomes.
 * predecessorPath and readWholeFile locate and load a file. splitLines cuts the bytes at LF and
 * decodes each piece through decode, marking lines that fail to decode or overflow the buffer.
 * runLineStep chains these steps, hands each Text line to the caller's record callback, tallies
 * Counts and replaces the report with summary. LineCursor and raceKey parse a decoded line from
 * left to right, so their calls must follow the record pattern's order.
 */
#include "migration_reader_model.h"

#include "case_path.h"
#include "cp932_decode.h"
#include "ibpp.h"
#include "idx_files.h"
#include "text_convert.h"

#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace migration {

fs::path predecessorPath(const std::string& folder, const std::vector<std::string>& parts)
{
    // A path found this way is returned as is. Otherwise the path is spelled as given, so the
    // failure shows later when readWholeFile reports it as not found.
    fs::path found = findPathIgnoringCase(fs::path(folder), parts);
    if (!found.empty()) return found;
    fs::path spelled(folder);
    for (const std::string& part : parts) spelled /= part;
    return spelled;
}

bool readWholeFile(const fs::path& path, std::string& bytes, std::string& report)
{
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        report = "ファイルが見つかりません。\n";
        return false;
    }
    // The qualified call reaches the global reader, not this overload. When that read fails, a
    // second open separates a file that opens but cannot be read from one that cannot be opened. A
    // directory or other non-regular entry counts as one that cannot be opened.
    if (!::readWholeFile(path.string(), bytes)) {
        const bool opens = fs::is_regular_file(path, ec) && std::ifstream(path, std::ios::binary).is_open();
        report = opens ? "ファイルの読み込みに失敗しました。\n" : "ファイルを開くことができません。\n";
        return false;
    }
    return true;
}

std::optional<std::wstring> decode(std::string_view bytes)
{
    std::optional<std::string> utf8 = cp932ToUtf8(bytes);
    if (!utf8) return std::nullopt;
    return utf8ToWstring(*utf8);
}

std::vector<Line> splitLines(const std::string& bytes, size_t bufferChars, bool keepEmpty, bool* isCp932)
{
    // The check covers the whole buffer at once. One bad sequence anywhere makes every line
    // Undecodable, not only the line that holds it.
    const bool cp932 = readsAsCp932(bytes);
    if (isCp932) *isCp932 = cp932;
    std::vector<Line> lines;
    // Each pass takes the bytes up to the next LF, and start jumps past that LF. For example,
    // "a\n\nb" yields "a", an empty piece and "b". A final LF ends the loop without adding an
    // empty line.
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string_view raw(bytes.data() + start, end - start);
        start = end + 1;
        // Empty pieces are dropped unless keepEmpty is set. Keeping them lets a line's index plus
        // one stay its line number.
        if (raw.empty()) {
            if (keepEmpty) lines.push_back({});
            continue;
        }
        Line line;
        std::optional<std::wstring> text;
        if (cp932) text = decode(raw);
        if (text) {
            line.text = std::move(*text);
            // The +1 leaves room for a terminator. With bufferChars 256, a 255-character line fits
            // and a 256-character line is TooLong. The CR is not stripped, so it counts toward the
            // length.
            if (line.text.size() + 1 > bufferChars) line.state = Line::TooLong;
        } else {
            line.state = Line::Undecodable;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::wstring firstChars(const std::wstring& text, size_t characters) { return text.substr(0, characters); }

void Counts::add(Outcome outcome)
{
    // A Skipped outcome changes neither counter, so it is neither a record seen nor a failure.
    if (outcome == Outcome::Skipped) return;
    ++count;
    if (outcome == Outcome::Failed) ++failed;
}

namespace {

std::string format(const char* pattern, int a, int b = 0, int c = 0)
{
    char text[256];
    // All three ints are always passed, and printf ignores the ones the pattern does not name.
    // Output longer than 255 bytes is cut off.
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

}  // namespace

std::string notCp932Note(const std::vector<std::string>& fileNames)
{
    // The line stays within the report's box: three names, then the count.
    constexpr size_t kNamed = 3;
    if (fileNames.empty()) return {};
    std::string names;
    // For example, with names A to E this gives "A、B、C", and the next line appends the count 2 for
    // the rest.
    for (size_t i = 0; i < fileNames.size() && i < kNamed; ++i) names += (i ? "、" : "") + fileNames[i];
    if (fileNames.size() > kNamed) names += format("ほか%d個", static_cast<int>(fileNames.size() - kNamed));
    return "(" + names + " はShift_JISで書かれていません)";
}

std::string summary(const Counts& counts, const std::string& note)
{
    std::string text;
    // Three cases: any failure reports both successes and failures; no failures and no records
    // gives the nothing-to-do message; otherwise only the success count is shown. The note always
    // goes before the newline.
    if (!counts.result())
        text = format("%d件中 %d件の移行に成功、%d件の移行に失敗しました。", counts.count, counts.count - counts.failed,
                      counts.failed);
    else if (counts.count == 0)
        text = "対象となるデータがありませんでした。";
    else
        text = format("%d件を正常に移行しました!", counts.count);
    return text + note + "\n";
}

bool runLineStep(const fs::path& file, size_t bufferChars, std::string& report,
                 const std::function<Outcome(const std::wstring& line)>& record)
{
    std::string bytes;
    if (!readWholeFile(file, bytes, report)) return false;
    Counts counts;
    bool cp932 = false;
    // With keepEmpty false, blank lines are not counted at all. Undecodable and TooLong lines
    // count as Failed without ever reaching record.
    for (const Line& line : splitLines(bytes, bufferChars, false, &cp932))
        counts.add(line.state == Line::Text ? record(line.text) : Outcome::Failed);
    // The file is named only when the whole buffer failed the code page check.
    report = summary(counts, cp932 ? std::string() : notCp932Note({file.filename().string()}));
    return counts.result();
}

bool tryWrite(const std::function<void()>& write)
{
    // Only IBPP::Exception is turned into false; any other exception passes through.
    try {
        write();
        return true;
    } catch (const IBPP::Exception&) {
        return false;
    }
}

namespace {

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

bool LineCursor::digits(size_t n, std::wstring* out) { return digitsUpTo(n, n, out); }

bool LineCursor::digitsUpTo(size_t min, size_t max, std::wstring* out)
{
    size_t n = 0;
    while (n < max && at_ + n < line_.size() && isDigit(line_[at_ + n])) ++n;
    if (n < min) return false;
    if (out) *out = line_.substr(at_, n);
    at_ += n;
    return true;
}

bool LineCursor::literal(wchar_t c)
{
    // At the end of the line or on a mismatch, it returns false without moving the cursor.
    if (at_ >= line_.size() || line_[at_] != c) return false;
    ++at_;
    return true;
}

bool LineCursor::restThenCr(std::wstring* rest)
{
    // It succeeds only when at_ is inside the line, the line ends in CR, and no earlier CR lies at
    // or after at_. For example, "ab\r" read from 0 gives rest "ab". rest_ is kept so that cr()
    // can test that nothing came before the CR.
    if (at_ >= line_.size() || line_.back() != L'\r') return false;
    const size_t cr = line_.find(L'\r', at_);
    if (cr != line_.size() - 1) return false;
    rest_ = line_.substr(at_, cr - at_);
    if (rest) *rest = rest_;
    at_ = line_.size();
    return true;
}

bool raceKey(LineCursor& cursor, std::wstring& racecode)
{
    std::wstring head, number;
    // The middle four digits are consumed but discarded, so racecode is 10 + 2 = 12 characters. If
    // a later part fails, the cursor stays past the parts already read.
    if (!cursor.digits(10, &head) || !cursor.digits(4) || !cursor.digits(2, &number)) return false;
    racecode = head + number;
    return true;
}

std::string toUtf8(const std::wstring& text) { return wstringToUtf8(text); }

}  // namespace migration
