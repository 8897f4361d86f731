/*
 * Loads the insert and delete SQL scripts from a zip resource archive into one process-wide pair
 * of maps keyed by upper-case record code, checks the fixed-width fields of data records, and
 * binds them to statement parameters by their conversion kind. JVRowImporter::import runs the
 * checks in a fixed order (record type, minimum length, exact length from the registration table,
 * key fields, then the other fields), calls importRecord, and leaves that record's faults sorted
 * by offset. The importer constructor prepares its statements from the script maps, so
 * loadJVImportScripts has to have run first; a missing script gives the empty string.
 * createRowImporter picks the importer subclass by the record's first two bytes.
 */
#include "jv_data_row_import.h"

#include "debug_report.h"
#include "message_service.h"
#include "row_importer_master.h"
#include "row_importer_notice.h"
#include "row_importer_odds.h"
#include "row_importer_payout.h"
#include "row_importer_race.h"
#include "dbaccess.h"
#include "zip_archive.h"
#include "folders.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <regex>

// ---------------------------------------------------------------------------
// Import scripts

namespace {

// An entry larger than this aborts the whole read, and readCurrent is capped at the same size.
constexpr uint64_t kMaxScriptEntrySize = 30000000;

// A function-local static, built on first use and shared by every script lookup in the process.
JVImportScriptMaps& processScripts()
{
    static JVImportScriptMaps maps;
    return maps;
}

// Counts the calls that went to the archive, failed ones included. A failed read leaves the insert
// map empty, so the next call reads again.
int archiveReads = 0;

std::string upper(std::string s)
{
    // The cast to unsigned char keeps bytes at or above 0x80 out of the negative range that
    // toupper must not get.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// regex_search finds the pattern anywhere in the entry name, and the captured 2 to 4 word
// characters become the key. For example, "jvimport/ra_insert.sql" is stored as inserts["RA"]. A
// later entry with the same key overwrites the earlier one. The callback returns true for skipped
// entries as well as stored ones.
void readJVImportScripts(const std::string& archivePath, JVImportScriptMaps& maps)
{
    static const std::regex insertName(R"(jvimport/(\w{2,4})_insert.sql)");
    static const std::regex deleteName(R"(jvimport/(\w{2,4})_delete.sql)");
    ZipReader zip(archivePath);
    zip.forEach([&](const ZipReader::Entry& e) {
        // The exception ends the read. Entries stored before it stay in the maps.
        if (e.size > kMaxScriptEntrySize) throw std::bad_exception();
        std::smatch m;
        std::map<std::string, std::string>* target = nullptr;
        if (std::regex_search(e.name, m, insertName)) target = &maps.inserts;
        else if (std::regex_search(e.name, m, deleteName)) target = &maps.deletes;
        if (!target) return true;
        std::string text = zip.readCurrent(kMaxScriptEntrySize);
        // The statement is the entry up to a zero byte, as the schema scripts.
        if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
        (*target)[upper(m[1].str())] = std::move(text);
        return true;
    });
}

// Reads the archive at most once when it succeeds. The early return tests only the insert map, so
// an archive without insert entries is read again on every call.
void loadJVImportScripts()
{
    JVImportScriptMaps& maps = processScripts();
    if (!maps.inserts.empty()) return;
    ++archiveReads;
    const std::string archive = findResourceFile("SQLRESOURCE");
    try {
        // Thrown into its own catch, so a missing archive is reported the same way as a failed
        // read, through showMessage.
        if (archive.empty()) throw std::runtime_error("SQLRESOURCE was not found beside the program");
        readJVImportScripts(archive, maps);
    } catch (const std::exception& e) {
        showMessage(wxString::FromUTF8(e.what()), "Message");
    }
}

const std::string& jvImportInsertScript(const std::string& key)
{
    // Returned by reference for an unknown key, so callers always get a valid string to hold.
    static const std::string none;
    const auto& m = processScripts().inserts;
    const auto it = m.find(key);
    return it == m.end() ? none : it->second;
}

const std::string& jvImportDeleteScript(const std::string& key)
{
    static const std::string none;
    const auto& m = processScripts().deletes;
    const auto it = m.find(key);
    return it == m.end() ? none : it->second;
}

int jvImportScriptArchiveReads() { return archiveReads; }

// ---------------------------------------------------------------------------
// Field tables

namespace {

// True only if each of the width bytes is an ASCII digit. A width of 0 gives true.
bool digitsOnly(const char* src, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        if (src[i] < '0' || src[i] > '9') return false;
    return true;
}

// Two bytes, each a digit or an upper-case ASCII letter.
bool courseCode(const char* src)
{
    for (int i = 0; i < 2; ++i) {
        const char c = src[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

// The bytes as text fit for a message: other bytes as \xNN.
std::string printable(const char* src, size_t width)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < width; ++i) {
        const unsigned char c = static_cast<unsigned char>(src[i]);
        // Space through '~' are kept as they are. For example, byte 0x1F becomes the four
        // characters \x1F.
        if (c >= ' ' && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Same range as printable: space through '~'.
bool printableAscii(const char* src, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        if (src[i] < ' ' || src[i] > '~') return false;
    return true;
}

// The part of a key field of the record that is wrong, or nullptr.
const char* keyFieldFault(const char* record, const JVField& f)
{
    const char* src = record + f.offset;
    const size_t w = static_cast<size_t>(f.width);
    switch (f.key) {
    case JVKey::None:
        return nullptr;
    case JVKey::Digits:
        return digitsOnly(src, w) ? nullptr : "数字以外の文字";
    case JVKey::Course:
        return courseCode(src) ? nullptr : "場コード";
    // The race key is 16 bytes: a 4-digit year, a 4-digit month and day (a calendar date or the
    // no-date form), a 2-byte course code, then 2-digit counters at offsets 10, 12 and 14. A race
    // number of 00 is refused.
    case JVKey::Race:
        if (!digitsOnly(src, 4)) return "開催年";
        if (!digitsOnly(src + 4, 4)) return "開催月日";
        if (!jvCalendarDate(src) && !jvNoDateField(src)) return "暦にない日付";
        if (!courseCode(src + 8)) return "場コード";
        if (!digitsOnly(src + 10, 2)) return "開催回";
        if (!digitsOnly(src + 12, 2)) return "開催日目";
        if (!digitsOnly(src + 14, 2) || jvZeroField(src + 14, 2)) return "レース番号";
        return nullptr;
    case JVKey::Date:
        if (!digitsOnly(src, w)) return "数字以外の文字";
        if (!jvCalendarDate(src) && !jvNoDateField(src)) return "暦にない日付";
        // Fields of 12 bytes or more carry a time of day after the 8-byte date, and it is checked
        // from offset 8.
        return w < 12 || jvTimeOfDayField(src + 8) ? nullptr : "ありえない時刻";
    case JVKey::Code:
        return printableAscii(src, w) ? nullptr : "コードにない文字";
    case JVKey::DayTime:
        // Checked together with the record's bytes from offset 11, not the field alone.
        return jvDayTimeField(record + 11, src) ? nullptr : "ありえない日時";
    }
    return nullptr;
}

// The conversion kinds whose bytes go through CP932 text conversion. fieldSound and
// jvFieldFaultText treat them apart from the rest.
bool textConv(JVConv conv)
{
    switch (conv) {
    case JVConv::Text:
    case JVConv::TextNullIfBlank:
    case JVConv::TextNullIfZero:
    case JVConv::Trimmed:
    case JVConv::TrimmedNullIfBlank:
    case JVConv::Utf8:
        return true;
    default:
        return false;
    }
}

// Whether the field of the record can be stored as it is.
bool fieldSound(const char* record, const char* src, const JVField& f)
{
    const size_t w = static_cast<size_t>(f.width);
    // jvFieldFaultText uses the count as the offset of the first byte that does not convert. The
    // field is sound only when the whole width converts.
    if (textConv(f.conv)) return jvCp932Unconverted(src, w) == w;
    switch (f.conv) {
    case JVConv::Int:
    case JVConv::IntNullIfZero:
    case JVConv::Int64:
    case JVConv::Tenths:
        return jvNumberField(src, w);
    case JVConv::Date:
    case JVConv::DateOrNull:
        // Only Impossible fails, so the zero form passes here and bindJVFields stores it as NULL
        // under Date.
        return jvDayField(src) != JVDay::Impossible;
    case JVConv::RaceCode:
        return printableAscii(src, w);
    case JVConv::RaceCodeOrNull:
        return jvBlankField(src, w) || printableAscii(src, w);
    case JVConv::TimeOfDay:
        return jvTimeOfDayField(src);
    case JVConv::DayTime:
        return jvDayTimeField(record + 11, src);
    default:
        // Custom and any other kind are bound by the subclass and are not judged here.
        return true;
    }
}

// What a field that is not text was stored as.
const char* faultOutcome(JVConv conv)
{
    // The texts describe the NULL that bindJVFields stores for each kind. Text kinds get an empty
    // string because jvFieldFaultText words them separately.
    switch (conv) {
    case JVConv::Int:
    case JVConv::IntNullIfZero:
    case JVConv::Int64:
    case JVConv::Tenths:
        return "数値でないため空にしました";
    case JVConv::Date:
    case JVConv::DateOrNull:
        return "暦にない日付のため空にしました";
    case JVConv::RaceCode:
    case JVConv::RaceCodeOrNull:
        return "レースのキーでないため空にしました";
    case JVConv::TimeOfDay:
        return "ありえない時刻のため空にしました";
    case JVConv::DayTime:
        return "ありえない日時のため空にしました";
    default:
        return "";
    }
}

}  // namespace

// Reports only the first faulty key field of the list, quoting its bytes made printable. An empty
// result means every key field passed, and import throws on anything else.
std::string jvKeyFault(std::string_view recordType, const char* record, std::span<const JVField> fields)
{
    for (const JVField& f : fields) {
        const char* part = keyFieldFault(record, f);
        if (!part) continue;
        return "レコードのキーが不正です(" + std::string(recordType) + " " + std::to_string(f.offset) + "バイト目 \""
               + printable(record + f.offset, static_cast<size_t>(f.width)) + "\": " + part + ")";
    }
    return {};
}

std::string jvFieldFaultText(std::string_view recordType, const char* record, const JVFieldFault& f)
{
    const char* src = record + f.offset;
    const size_t w = static_cast<size_t>(f.width);
    std::string text = std::string(recordType) + " " + std::to_string(f.offset) + "バイト目(" + std::to_string(f.width)
                       + "バイト)";
    if (textConv(f.conv)) {
        // For text, the message points at the first unconverted byte. The min keeps that index
        // inside the field, so with offset 30, width 10 and a bad third byte (index 2) it names
        // byte 32.
        const size_t bad = std::min(jvCp932Unconverted(src, w), w - 1);
        return text + ": " + std::to_string(f.offset + static_cast<int>(bad)) + "バイト目の " + printable(src + bad, 1)
               + " はコードページ932の文字でないため置換文字にしました";
    }
    return text + " \"" + printable(src, w) + "\": " + faultOutcome(f.conv);
}

// Binds each field to its param by its conversion. TimeOfDay, DayTime and Custom fields are left
// for the subclass to bind. A field that fails its check is bound as NULL instead of raising an
// error.
void bindJVFields(IBPP::Statement& st, const char* r, std::span<const JVField> fields)
{
    // Fields are at most a few hundred bytes; one buffer serves them all.
    thread_local std::string text;
    for (const JVField& f : fields) {
        const char* src = r + f.offset;
        const size_t w = static_cast<size_t>(f.width);
        switch (f.conv) {
        case JVConv::Text:
            st->Set(f.param, jvTextField(text, src, w));
            break;
        case JVConv::TextNullIfBlank:
            if (jvBlankField(src, w)) st->SetNull(f.param);
            else st->Set(f.param, jvTextField(text, src, w));
            break;
        case JVConv::TextNullIfZero:
            if (jvZeroField(src, w)) st->SetNull(f.param);
            else st->Set(f.param, jvTextField(text, src, w));
            break;
        case JVConv::Trimmed:
        case JVConv::TrimmedNullIfBlank: {
            if (f.conv == JVConv::TrimmedNullIfBlank && jvBlankField(src, w)) {
                st->SetNull(f.param);
                break;
            }
            const std::string_view inner = jvTrimmedField(src, w);
            st->Set(f.param, jvTextField(text, inner.data(), inner.size()));
            break;
        }
        case JVConv::Utf8:
            st->Set(f.param, sjisFieldToUtf8(text, src, w));
            break;
        case JVConv::Int:
        case JVConv::IntNullIfZero: {
            // v is read before the number check but is only used once the check has passed.
            const int v = jvIntField(src, w);
            if (!jvNumberField(src, w) || (v == 0 && f.conv == JVConv::IntNullIfZero)) st->SetNull(f.param);
            else st->Set(f.param, static_cast<int32_t>(v));
            break;
        }
        case JVConv::Int64:
            if (jvNumberField(src, w)) st->Set(f.param, static_cast<int64_t>(jvInt64Field(src, w)));
            else st->SetNull(f.param);
            break;
        case JVConv::Tenths:
            if (jvNumberField(src, w)) st->Set(f.param, static_cast<int32_t>(jvTenthsField(src)));
            else st->SetNull(f.param);
            break;
        case JVConv::Date: {
            // Zeros are the record's way of saying no date (day zero); what
            // is no calendar date is an unknown date.
            if (jvDayField(src) == JVDay::Impossible) {
                st->SetNull(f.param);
                break;
            }
            IBPP::Date d;
            jvDateField(d, src, src + 4, src + 6);
            st->Set(f.param, d);
            break;
        }
        case JVConv::DateOrNull: {
            IBPP::Date d;
            // Unlike Date, the zero form is also stored as NULL: only a Calendar day that
            // jvDateField accepts is set.
            if (jvDayField(src) == JVDay::Calendar && jvDateField(d, src, src + 4, src + 6)) st->Set(f.param, d);
            else st->SetNull(f.param);
            break;
        }
        case JVConv::RaceCode:
        case JVConv::RaceCodeOrNull: {
            char code[13];
            // With RaceCodeOrNull an all-blank field is NULL. Otherwise any printable field is
            // passed to makeRaceCode.
            if (!printableAscii(src, w) || (f.conv == JVConv::RaceCodeOrNull && jvBlankField(src, w)))
                st->SetNull(f.param);
            else
                st->Set(f.param, makeRaceCode(code, src));
            break;
        }
        case JVConv::TimeOfDay:
        case JVConv::DayTime:
        case JVConv::Custom:
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Importers

JVRowImporter::JVRowImporter(IBPP::Database db, IBPP::Transaction tr, const std::string& key,
                             std::string_view recordType, size_t minLength, std::span<const JVField> keyed)
    : database(std::move(db)), transaction(std::move(tr)), recordType_(recordType), minLength_(minLength)
{
    // Only the fields marked as keys are kept for jvKeyFault. The whole list is also registered
    // with checkFields for the per-field check in import.
    for (const JVField& f : keyed)
        if (f.key != JVKey::None) keyFields_.push_back(f);
    checkFields(keyed);
    // With no key, no statements are prepared, and the subclass has to provide its own.
    if (key.empty()) return;
    auto prepare = [&](IBPP::Statement& st, const std::string& sql) {
        st = IBPP::StatementFactory(database, transaction);
        try {
            st->Prepare(sql);
        } catch (const IBPP::Exception&) {
            // A failed Prepare is reported and then swallowed. The statement object still exists
            // but is unprepared.
            debugReport("JVRowImporter::JVRowImporter", "false");
        }
    };
    prepare(insertStatement, jvImportInsertScript(key));
    prepare(deleteStatement, jvImportDeleteScript(key));
}

JVRowImporter::~JVRowImporter() = default;

namespace {

// The record type as text fit for a message, whatever the bytes are.
std::string printableType(std::string_view record)
{
    std::string out;
    // Any byte outside '!' through '~', negative chars included, is shown as '?'.
    for (char c : record.substr(0, 2)) out += c > ' ' && c < 0x7F ? c : '?';
    return out;
}

// Without its line end (CR LF, or a lone LF).
size_t lengthWithoutLineEnd(std::string_view record)
{
    // For example, RA is registered as 1272 bytes, line end included. Its 1270 data bytes pass
    // with CR LF, with a lone LF or with no line end.
    if (record.ends_with("\r\n")) return record.size() - 2;
    if (record.ends_with('\n')) return record.size() - 1;
    return record.size();
}

}  // namespace

// Every check throws JVRecordError before importRecord runs, so a refused record stores nothing.
// faults_ is cleared per record, so it describes only the last record imported.
void JVRowImporter::import(std::string_view record)
{
    if (record.substr(0, 2) != recordType_)
        throw JVRecordError("レコード種別が違います(" + printableType(record) + ")");
    if (record.size() < minLength_) {
        throw JVRecordError("レコードが短すぎます(" + recordType_ + ": " + std::to_string(record.size())
                            + "バイト、必要なバイト数 " + std::to_string(minLength_) + ")");
    }
    // A record of another type relabelled, or two run together, would
    // otherwise be stored with fields cut from the wrong bytes.
    if (const size_t length = jvRecordLength(recordType_); length && lengthWithoutLineEnd(record) != length - 2) {
        throw JVRecordError("レコード長が違います(" + recordType_ + ": " + std::to_string(record.size())
                            + "バイト、レコード長 " + std::to_string(length) + ")");
    }
    if (std::string why = jvKeyFault(recordType_, record.data(), keyFields_); !why.empty()) throw JVRecordError(why);
    faults_.clear();
    // The field check runs only when bindsFields says so for this record.
    if (bindsFields(record.data())) {
        for (const CheckedTable& t : checked_)
            for (int i = 0; i < t.count; ++i) {
                // Key fields were checked above.
                const int base = t.first + i * t.stride;
                for (const JVField& f : t.fields)
                    if (f.key == JVKey::None && !fieldSound(record.data(), record.data() + base + f.offset, f))
                        noteFieldFault(base + f.offset, f.width, f.conv);
            }
    }
    importRecord(record.data());
    // Faults noted by importRecord through checkedText are sorted in with those of the table
    // check.
    std::sort(faults_.begin(), faults_.end(),
              [](const JVFieldFault& a, const JVFieldFault& b) { return a.offset < b.offset; });
}

// Each call adds one table, and import checks every table added for every record.
void JVRowImporter::checkFields(std::span<const JVField> fields, int first, int stride, int count)
{
    checked_.push_back({fields, first, stride, count});
}

void JVRowImporter::noteFieldFault(int offset, int width, JVConv conv)
{
    const JVFieldFault fault{offset, width, conv};
    // Tables of one record can name a field twice (insert and delete).
    if (std::find(faults_.begin(), faults_.end(), fault) == faults_.end()) faults_.push_back(fault);
}

// Notes a fault when any byte fails to convert, but still converts and returns the text in out.
const std::string& JVRowImporter::checkedText(std::string& out, const char* record, int offset, int width)
{
    const char* src = record + offset;
    const size_t w = static_cast<size_t>(width);
    if (jvCp932Unconverted(src, w) != w) noteFieldFault(offset, width, JVConv::Text);
    return jvTextField(out, src, w);
}

IBPP::Statement JVRowImporter::prepareStatement(const std::string& sql)
{
    return IBPP::StatementFactory(database, transaction, sql);
}

namespace {

// One instantiation per subclass, so the table below can hold plain function pointers.
template <class T>
std::unique_ptr<JVRowImporter> make(IBPP::Database db, IBPP::Transaction tr)
{
    return std::make_unique<T>(std::move(db), std::move(tr));
}

// The type is compared as a whole two-character string, and length is the full record length that
// import requires.
struct Registration {
    const char* type;
    std::unique_ptr<JVRowImporter> (*create)(IBPP::Database, IBPP::Transaction);
    size_t length;  // line end included
};

// In the order the types are compared. The lengths are the data service's
// record formats; UM, BR, HN and HS are read in their newer edition (10-byte
// breeding numbers, 8-byte breeder codes, 72-byte breeder names), longer
// than the published 1577, 537, 245 and 196 bytes.
const Registration kImporters[] = {
    {"RA", make<RowImporterRA>, 1272},
    {"SE", make<RowImporterSE>, 555},
    {"HR", make<RowImporterHR>, 719},
    {"YS", make<RowImporterYS>, 382},
    {"WF", make<RowImporterWF>, 7215},
    {"UM", make<RowImporterUM>, 1609},
    {"TK", make<RowImporterTK>, 21657},
    {"BR", make<RowImporterBR>, 545},
    {"BN", make<RowImporterBN>, 477},
    {"KS", make<RowImporterKS>, 4173},
    {"CH", make<RowImporterCH>, 3862},
    {"O1", make<RowImporterOdds1>, 962},
    {"O2", make<RowImporterOdds2>, 2042},
    {"O3", make<RowImporterOdds3>, 2654},
    {"O4", make<RowImporterOdds4>, 4031},
    {"O5", make<RowImporterOdds5>, 12293},
    {"O6", make<RowImporterOdds6>, 83285},
    {"H1", make<RowImporterH1>, 28955},
    {"H6", make<RowImporterH6>, 102890},
    {"RC", make<RowImporterRC>, 501},
    {"HC", make<RowImporterHC>, 60},
    {"HN", make<RowImporterHN>, 251},
    {"HS", make<RowImporterHS>, 200},
    {"HY", make<RowImporterHY>, 123},
    {"WH", make<RowImporterWH>, 847},
    {"WE", make<RowImporterWE>, 42},
    {"AV", make<RowImporterAV>, 78},
    {"JC", make<RowImporterJC>, 161},
    {"TC", make<RowImporterTC>, 45},
    {"CC", make<RowImporterCC>, 50},
};

// A linear scan that returns the first entry whose type equals the given one, or nullptr.
const Registration* findImporter(std::string_view type)
{
    for (const Registration& r : kImporters)
        if (type == r.type) return &r;
    return nullptr;
}

}  // namespace

// nullptr for a record shorter than two bytes or for a type with no entry. Otherwise a new
// importer that owns the given database and transaction handles.
std::unique_ptr<JVRowImporter> createRowImporter(std::string_view record, IBPP::Database db, IBPP::Transaction tr)
{
    if (record.size() < 2) return nullptr;
    const Registration* r = findImporter(record.substr(0, 2));
    return r ? r->create(std::move(db), std::move(tr)) : nullptr;
}

bool hasRowImporter(std::string_view recordType) { return recordType.size() == 2 && findImporter(recordType); }

// 0 for a type with no entry, and import then skips the exact-length check.
size_t jvRecordLength(std::string_view recordType)
{
    const Registration* r = findImporter(recordType);
    return r ? r->length : 0;
}
