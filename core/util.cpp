/*
 * Locates the program's folders and files, opens its Firebird databases and adapts IBPP statements
 * and rows to the program's types. The program folder is KVRO_TARLY_HOME when that is set,
 * otherwise the executable's folder. The database folder is its db subfolder, created on demand,
 * and openDb joins it with a fixed file name per DbId. bindValue overloads forward to
 * Statement::Set; the wxString one converts to UTF-8 first and refuses text that does not convert.
 * The ibppGet specialisations read through readColumn, which reports engine errors and then
 * rethrows them.
 */
#include "util.h"

#include "debug_report.h"
#include "firebird_env.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string getExecutableFolder()
{
    std::error_code ec;
    // /proc/self/exe is the Linux link to the running binary. When it cannot be read, the current
    // directory is returned instead, or the empty text if that fails too.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

std::string getProgramFolder()
{
    // An empty value counts as unset.
    if (const char* home = std::getenv("KVRO_TARLY_HOME"); home && *home) {
        std::error_code ec;
        // A relative value is resolved against the current directory; if that fails, the value is
        // used as given.
        fs::path p = fs::absolute(home, ec);
        if (ec) p = home;
        std::string s = p.lexically_normal().string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    }
    return getExecutableFolder();
}

std::string getDbFolder()
{
    const fs::path dir = fs::path(getProgramFolder()) / "db";
    std::error_code ec;
    // Runs on every call, so the folder is checked each time a database path is built.
    if (!fs::exists(dir, ec)) fs::create_directory(dir, ec);  // a failure shows at the open
    return dir.string();
}

std::string findResourceFile(const std::string& name)
{
    std::error_code ec;
    // The program folder is tried before the executable's folder; the two are the same unless
    // KVRO_TARLY_HOME is set. File system errors count as not found, and an empty result means
    // neither folder holds the file.
    for (const std::string& dir : {getProgramFolder(), getExecutableFolder()}) {
        const fs::path p = fs::path(dir) / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

const char* dbFileName(DbId id)
{
    switch (id) {
    case DbId::JV: return "kvro_tarly_v2.fdb";
    case DbId::User: return "kvro_tarly_user.fdb";
    case DbId::Vux: return "kvro_tarly_vux.fdb";
    }
    // Reached only for a DbId value outside the three cases.
    return "";
}

std::string dbFilePath(DbId id) { return (fs::path(getDbFolder()) / dbFileName(id)).string(); }

IBPP::Database makeDbHandle(const std::string& path)
{
    // Runs before each handle is made, so the environment is prepared whichever database is opened
    // first.
    setupFirebirdEnvironment();
    // Only creates the handle; no attachment is made until Connect.
    return IBPP::DatabaseFactory(dbServerName(), path, dbUserName(), dbPassword());
}

IBPP::Database openDb(DbId id)
{
    IBPP::Database db = makeDbHandle(dbFilePath(id));
    // Connect throws IBPP::Exception on failure, so a returned handle is attached.
    db->Connect();
    return db;
}

IBPP::Database openJVDb() { return openDb(DbId::JV); }
IBPP::Database openUserDb() { return openDb(DbId::User); }
IBPP::Database openVuxDb() { return openDb(DbId::Vux); }

// ---------------------------------------------------------------------------

void bindValue(IBPP::Statement& st, int param, const std::string& value) { st->Set(param, value); }
void bindValue(IBPP::Statement& st, int param, const char* value) { st->Set(param, value); }
void bindValue(IBPP::Statement& st, int param, int value) { st->Set(param, static_cast<int32_t>(value)); }
// long and long long bind through the 64-bit setter, which sends an SQL_INT64 value; int uses the
// 32-bit one.
void bindValue(IBPP::Statement& st, int param, long value) { st->Set(param, static_cast<int64_t>(value)); }
void bindValue(IBPP::Statement& st, int param, long long value) { st->Set(param, static_cast<int64_t>(value)); }
void bindValue(IBPP::Statement& st, int param, const IBPP::Date& value) { st->Set(param, value); }
void bindValue(IBPP::Statement& st, int param, const IBPP::Timestamp& value) { st->Set(param, value); }

namespace {

// Encodes one code point; false for a surrogate or a value beyond Unicode.
bool appendUtf8(std::string& out, char32_t c)
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
}

// Wide text to UTF-8; wchar_t holds whole code points here, but a pair of
// UTF-16 surrogates is joined as well. False when something does not convert.
bool wideToUtf8(const wchar_t* s, size_t n, std::string& out)
{
    bool ok = true;
    out.clear();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = static_cast<char32_t>(s[i]);
        // A high surrogate is joined with a following low one; on its own it fails in appendUtf8
        // and becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
            const char32_t lo = static_cast<char32_t>(s[i + 1]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        if (!appendUtf8(out, c)) {
            ok = false;
            appendUtf8(out, 0xFFFD);
        }
    }
    return ok;
}

}  // namespace

void bindValue(IBPP::Statement& st, int param, const wxString& value)
{
    std::string utf8;
    const std::wstring w = value.ToStdWstring();
    // Going through std::wstring gives wideToUtf8 whole code points or surrogate pairs. Any
    // character that does not convert aborts the bind instead of storing U+FFFD.
    if (!wideToUtf8(w.data(), w.size(), utf8))
        throw IBPP::Exception("bindValue", "The text cannot be converted to UTF-8");
    st->Set(param, utf8);
}

// ---------------------------------------------------------------------------

namespace {
template <class T, class Raw = T>
T readColumn(const IBPP::Row& row, int col)
{
    // A column below 1 is reported, but the read still goes ahead, and Row::Get then throws on the
    // index.
    if (col <= 0) debugReport("ibppGet", "col > 0");
    try {
        // Raw is the type the row's Get overload takes; int and long long are read as int32_t and
        // int64_t and then cast.
        Raw value{};
        // Get's NULL result is not checked, so a NULL column leaves the value-initialised Raw: 0,
        // 0.0 or empty text.
        row->Get(col, value);
        return static_cast<T>(value);
    } catch (const IBPP::Exception& e) {
        // An engine error, for example an incompatible type, is reported and then rethrown
        // unchanged.
        debugReport("ibppGet", "false");
        throw;
    }
}
}  // namespace

template <> int ibppGet<int>(const IBPP::Row& row, int col) { return readColumn<int, int32_t>(row, col); }
template <> long long ibppGet<long long>(const IBPP::Row& row, int col) { return readColumn<long long, int64_t>(row, col); }
template <> double ibppGet<double>(const IBPP::Row& row, int col) { return readColumn<double>(row, col); }
template <> std::string ibppGet<std::string>(const IBPP::Row& row, int col) { return readColumn<std::string>(row, col); }
template <> IBPP::Date ibppGet<IBPP::Date>(const IBPP::Row& row, int col) { return readColumn<IBPP::Date>(row, col); }
template <> IBPP::Timestamp ibppGet<IBPP::Timestamp>(const IBPP::Row& row, int col)
{
    return readColumn<IBPP::Timestamp>(row, col);
}

wxString ibppGetWxString(const IBPP::Row& row, int col)
{
    const std::string s = ibppGet<std::string>(row, col);
    return wxString::FromUTF8(s.c_str());  // invalid UTF-8 gives the empty text
}

std::wstring utf8ToWstring(const std::string& text)
{
    std::wstring out;
    const size_t n = std::strlen(text.c_str());
    out.reserve(n);
    const auto* s = reinterpret_cast<const unsigned char*>(text.c_str());
    for (size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        int len = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b < 0x80) { c = b; len = 1; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; len = 2; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; len = 3; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; len = 4; min = 0x10000; }
        bool ok = len > 0 && i + static_cast<size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + static_cast<size_t>(k)] & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
        }
        // Surrogates and overlong forms fail here even when every byte is well formed.
        if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok) {
            out += L'\xFFFD';
            ++i;  // resynchronise on the next byte
            while (i < n && (s[i] & 0xC0) == 0x80) ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<size_t>(len);
    }
    return out;
}

std::string wstringToUtf8(const std::wstring& text)
{
    std::string out;
    wideToUtf8(text.c_str(), std::wcslen(text.c_str()), out);
    return out;
}
