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

constexpr uint64_t kMaxScriptEntrySize = 30000000;

JVImportScriptMaps& processScripts()
{
    static JVImportScriptMaps maps;
    return maps;
}

int archiveReads = 0;

std::string upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void readJVImportScripts(const std::string& archivePath, JVImportScriptMaps& maps)
{
    static const std::regex insertName(R"(jvimport/(\w{2,4})_insert.sql)");
    static const std::regex deleteName(R"(jvimport/(\w{2,4})_delete.sql)");
    ZipReader zip(archivePath);
    zip.forEach([&](const ZipReader::Entry& e) {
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

void loadJVImportScripts()
{
    JVImportScriptMaps& maps = processScripts();
    if (!maps.inserts.empty()) return;
    ++archiveReads;
    const std::string archive = findResourceFile("SQLRESOURCE");
    try {
        if (archive.empty()) throw std::runtime_error("SQLRESOURCE was not found beside the program");
        readJVImportScripts(archive, maps);
    } catch (const std::exception& e) {
        showMessage(wxString::FromUTF8(e.what()), "Message");
    }
}

const std::string& jvImportInsertScript(const std::string& key)
{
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

bool digitsOnly(const char* src, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        if (src[i] < '0' || src[i] > '9') return false;
    return true;
}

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

// The part of a key field that is wrong, or nullptr.
const char* keyFieldFault(const char* src, const JVField& f)
{
    const size_t w = static_cast<size_t>(f.width);
    switch (f.key) {
    case JVKey::None:
        return nullptr;
    case JVKey::Digits:
        return digitsOnly(src, w) ? nullptr : "数字以外の文字";
    case JVKey::Course:
        return courseCode(src) ? nullptr : "場コード";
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
        return jvCalendarDate(src) || jvNoDateField(src) ? nullptr : "暦にない日付";
    }
    return nullptr;
}

}  // namespace

std::string jvKeyFault(std::string_view recordType, const char* record, std::span<const JVField> fields)
{
    for (const JVField& f : fields) {
        const char* src = record + f.offset;
        const char* part = keyFieldFault(src, f);
        if (!part) continue;
        return "レコードのキーが不正です(" + std::string(recordType) + " " + std::to_string(f.offset) + "バイト目 \""
               + printable(src, static_cast<size_t>(f.width)) + "\": " + part + ")";
    }
    return {};
}

void bindJVFields(IBPP::Statement& st, const char* r, std::span<const JVField> fields)
{
    // Fields are at most a few hundred bytes; one buffer serves them all.
    thread_local std::string text;
    for (const JVField& f : fields) {
        const char* src = r + f.offset;
        const size_t w = static_cast<size_t>(f.width);
        switch (f.conv) {
        case JVConv::Text:
            text.assign(src, w);
            st->Set(f.param, text);
            break;
        case JVConv::TextNullIfBlank:
            if (jvBlankField(src, w)) st->SetNull(f.param);
            else st->Set(f.param, text.assign(src, w));
            break;
        case JVConv::TextNullIfZero:
            if (jvZeroField(src, w)) st->SetNull(f.param);
            else st->Set(f.param, text.assign(src, w));
            break;
        case JVConv::Trimmed:
            st->Set(f.param, text.assign(jvTrimmedField(src, w)));
            break;
        case JVConv::TrimmedNullIfBlank:
            if (jvBlankField(src, w)) st->SetNull(f.param);
            else st->Set(f.param, text.assign(jvTrimmedField(src, w)));
            break;
        case JVConv::Utf8:
            st->Set(f.param, sjisFieldToUtf8(text, src, w));
            break;
        case JVConv::Int:
            st->Set(f.param, static_cast<int32_t>(jvIntField(src, w)));
            break;
        case JVConv::IntNullIfZero: {
            const int v = jvIntField(src, w);
            if (v == 0) st->SetNull(f.param);
            else st->Set(f.param, static_cast<int32_t>(v));
            break;
        }
        case JVConv::Int64:
            st->Set(f.param, static_cast<int64_t>(jvInt64Field(src, w)));
            break;
        case JVConv::Tenths:
            st->Set(f.param, static_cast<int32_t>(jvTenthsField(src)));
            break;
        case JVConv::Date: {
            // Zeros are the record's way of saying no date (day zero); other
            // digits that are no calendar date are an unknown date.
            IBPP::Date d;
            if (jvDateField(d, src, src + 4, src + 6) || jvNoDateField(src)) st->Set(f.param, d);
            else st->SetNull(f.param);
            break;
        }
        case JVConv::DateOrNull: {
            IBPP::Date d;
            if (jvDateField(d, src, src + 4, src + 6)) st->Set(f.param, d);
            else st->SetNull(f.param);
            break;
        }
        case JVConv::RaceCode: {
            char code[13];
            st->Set(f.param, makeRaceCode(code, src));
            break;
        }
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
    for (const JVField& f : keyed)
        if (f.key != JVKey::None) keyFields_.push_back(f);
    if (key.empty()) return;
    auto prepare = [&](IBPP::Statement& st, const std::string& sql) {
        st = IBPP::StatementFactory(database, transaction);
        try {
            st->Prepare(sql);
        } catch (const IBPP::Exception&) {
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
    for (char c : record.substr(0, 2)) out += c > ' ' && c < 0x7F ? c : '?';
    return out;
}

// Without its line end (CR LF, or a lone LF).
size_t lengthWithoutLineEnd(std::string_view record)
{
    if (record.ends_with("\r\n")) return record.size() - 2;
    if (record.ends_with('\n')) return record.size() - 1;
    return record.size();
}

}  // namespace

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
    importRecord(record.data());
}

IBPP::Statement JVRowImporter::prepareStatement(const std::string& sql)
{
    return IBPP::StatementFactory(database, transaction, sql);
}

namespace {

template <class T>
std::unique_ptr<JVRowImporter> make(IBPP::Database db, IBPP::Transaction tr)
{
    return std::make_unique<T>(std::move(db), std::move(tr));
}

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

const Registration* findImporter(std::string_view type)
{
    for (const Registration& r : kImporters)
        if (type == r.type) return &r;
    return nullptr;
}

}  // namespace

std::unique_ptr<JVRowImporter> createRowImporter(std::string_view record, IBPP::Database db, IBPP::Transaction tr)
{
    if (record.size() < 2) return nullptr;
    const Registration* r = findImporter(record.substr(0, 2));
    return r ? r->create(std::move(db), std::move(tr)) : nullptr;
}

bool hasRowImporter(std::string_view recordType) { return recordType.size() == 2 && findImporter(recordType); }

size_t jvRecordLength(std::string_view recordType)
{
    const Registration* r = findImporter(recordType);
    return r ? r->length : 0;
}
