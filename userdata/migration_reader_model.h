// Reading the predecessor's files for the takeover: whole files in code page
// 932, their lines, the counts of a line step and its summary. No display.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace migration {

// `folder` / `parts`..., each level found without regard to case; the path
// as spelled when a level is missing (reading it then reports the file as
// not found).
std::filesystem::path predecessorPath(const std::string& folder, const std::vector<std::string>& parts);

// The bytes of a whole file; false with the reader's message as the report
// ("ファイルが見つかりません。\n" and the others).
bool readWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& report);

// The whole of `bytes` decoded from code page 932 as wide text; nullopt when
// a byte sequence in it is not code page 932.
std::optional<std::wstring> decode(std::string_view bytes);

// One line of a file, split at LF before decoding (LF is never a trail byte
// in code page 932): the text with its CR, or why it is no text.
struct Line {
    enum State { Text, Undecodable, TooLong } state = Text;
    std::wstring text;
};
// The non-empty lines of `bytes` (the remainder after the last LF and two LFs
// in a row hold none), each read into a buffer of `bufferChars` characters: a
// longer line is TooLong, and reading goes on after its LF. With
// `keepEmpty`, empty lines stay in the list (as empty texts), so that
// lines keep their numbers. Every line of a file that is not code page 932
// text (readsAsCp932) is Undecodable: its other lines would be garbled.
// `cp932`, when given, receives whether the file is such text.
std::vector<Line> splitLines(const std::string& bytes, size_t bufferChars, bool keepEmpty = false,
                             bool* cp932 = nullptr);

// What a report says of files that are not code page 932 text, by name:
// "(M_UMA.DAT はShift_JISで書かれていません)"; empty for none.
std::string notCp932Note(const std::vector<std::string>& fileNames);

// The first `characters` characters of a text.
std::wstring firstChars(const std::wstring& text, size_t characters);

// What became of one record line.
enum class Outcome { Taken, Failed, Skipped };

// Counts of a line step: records seen and records not taken over.
struct Counts {
    int count = 0;
    int failed = 0;
    bool result() const { return failed == 0; }
    void add(Outcome outcome);
};
// The summary that ends a line step, with a note before its line end.
std::string summary(const Counts& counts, const std::string& note = {});

// A line step: reads the file (its message the report on failure, false),
// hands each decoded line to `record`, counts, and leaves the summary as the
// report. Lines that do not decode or do not fit the buffer fail unseen by
// `record`; a file not in code page 932 is named. True when every record
// was taken over.
bool runLineStep(const std::filesystem::path& file, size_t bufferChars, std::string& report,
                 const std::function<Outcome(const std::wstring& line)>& record);

// Runs one database write; false when it raised a database error (the step
// counts the record as failed and goes on).
bool tryWrite(const std::function<void()>& write);

// A reader of the fixed record patterns over one line: digits, characters up
// to the closing CR, and the CR itself.
class LineCursor {
public:
    explicit LineCursor(const std::wstring& line) : line_(line) {}
    // Exactly `n` ASCII digits.
    bool digits(size_t n, std::wstring* out = nullptr);
    // From `min` to `max` ASCII digits, as many as there are.
    bool digitsUpTo(size_t min, size_t max, std::wstring* out = nullptr);
    // The character `c`.
    bool literal(wchar_t c);
    // Everything before the closing CR (no CR within), then that CR at the
    // end of the line.
    bool restThenCr(std::wstring* rest = nullptr);
    // Only the closing CR is left.
    bool cr() { return restThenCr() && rest_.empty(); }

private:
    const std::wstring& line_;
    size_t at_ = 0;
    std::wstring rest_;
};

// The race code (12 characters) of a predecessor race key at the start of a
// cursor: date and course (10), meeting number and day (4, dropped), race
// number (2).
bool raceKey(LineCursor& cursor, std::wstring& racecode);

std::string toUtf8(const std::wstring& text);

}  // namespace migration
