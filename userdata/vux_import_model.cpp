/*
 * Finds the comment archives in the VXDATA folder, reads the comment file out of each one and
 * upserts its records into vux_comment. VuxImport walks the sorted archive list in two steps per
 * archive. extractVuxArchive reads the member, starts a transaction and prepares the upsert.
 * storeVuxArchive runs every parsed line through the upsert, commits, and has finishVuxArchive
 * move the archive to BACKUP and advance index_. open_ decides which step comes next, and abandon
 * drops an open archive without moving it.
 */
#include "vux_import_model.h"

#include "dbaccess.h"
#include "file_fault.h"
#include "jv_fields.h"
#include "lha_member.h"
#include "text_convert.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Service course number -> JV course code.
constexpr const char* kCourseCodes[10] = {"08", "09", "07", "10", "05", "06", "03", "04", "01", "02"};

// Parameters 1 to 5 are bound in storeVuxArchive in this column order.
const char* const kUpsert =
    "UPDATE OR INSERT INTO vux_comment(racecode,umaban,comment,memo,zenkai_comment) VALUES( ? , ? , ? , ? , ? )";

std::string lowered(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool digits(std::string_view s)
{
    // An empty view counts as all digits, but callers pass only fixed, non-empty spans.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

fs::path backupFolder(const std::string& folder)
{
    // BACKUP as getVxdataFolder makes it; a folder spelt otherwise is the same one for the user.
    std::error_code ec;
    // Any existing subfolder whose name lowercases to "backup" is reused. Errors are swallowed, so
    // a failed create shows up later as a failed rename in finishVuxArchive.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_directory(ec) && lowered(entry.path().filename().string()) == "backup") return entry.path();
    fs::create_directories(fs::path(folder) / "BACKUP", ec);
    return fs::path(folder) / "BACKUP";
}

}  // namespace

std::vector<std::string> listVuxArchives(const std::string& folder)
{
    // For example, "VX3_MB123456.LZH" matches, while "vx3_mb12345.lzh" and "vx3_xb123456.lzh" do
    // not.
    static const std::regex name("^vx3_[lm]b\\d{6}\\.lzh$", std::regex::icase);
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Anything but a folder: a pipe or a device of an archive's name is refused by name when read.
        if (entry.is_directory(ec)) continue;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, name)) names.push_back(file);
    }
    // Names are compared case-insensitively first, with byte order breaking ties so that the order
    // is fixed. For example, "VX3_LB000001.lzh" sorts before "vx3_mb000001.lzh" because l comes
    // before m.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lowered(a), lb = lowered(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

bool parseVuxCommentLine(std::string_view line, VuxComment& out)
{
    // The length check comes first, so the fixed offsets below stay inside the line.
    if (line.size() < kVuxRecordMinLength || !digits(line.substr(0, 20))) return false;
    // For example, a line starting "05" gives course 5 and the code kCourseCodes[5], "06".
    // racecode is then bytes 12 to 19, the 2-character code and bytes 10 to 11: 12 characters in
    // all.
    const int course = (line[0] - '0') * 10 + (line[1] - '0');
    if (course > 9) return false;
    out.racecode.assign(line.substr(12, 8));
    out.racecode += kCourseCodes[course];
    out.racecode.append(line.substr(10, 2));
    // The last field starts at 2011 and is 960 bytes long, so it ends at 2971, which equals
    // kVuxRecordMinLength.
    out.umaban = jvIntField(line.data() + 70, 2);
    sjisFieldToUtf8(out.comment, line.data() + 91, 960);
    sjisFieldToUtf8(out.memo, line.data() + 1051, 960);
    sjisFieldToUtf8(out.zenkaiComment, line.data() + 2011, 960);
    return true;
}

void forEachLine(std::string_view data, const std::function<void(std::string_view)>& each)
{
    while (!data.empty()) {
        const size_t lf = data.find('\n');
        // For example, "a\r\nb" gives "a" and "b". "a\n\nb" gives an empty line in between, which
        // parseVuxCommentLine rejects.
        std::string_view line = data.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        each(line);
        if (lf == std::string_view::npos) break;
        data.remove_prefix(lf + 1);
    }
}

namespace {

// 2000000000 -> "2,000,000,000".
std::string grouped(uint64_t n)
{
    std::string digits = std::to_string(n);
    // Commas go in from the right every three digits. For 1234567, a comma is inserted at index 4
    // ("1234,567") and then at index 1 ("1,234,567").
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

std::string unreadReason(const LhaMember& member)
{
    switch (member.status) {
        case LhaStatus::CannotOpen: return fileReadFaultText(member.fault);
        case LhaStatus::NotAnArchive: return "LHA形式の書庫ではないか、壊れています";
        case LhaStatus::MemberMissing: return std::string(kVuxCommentFile) + " がありません";
        case LhaStatus::TooLarge:
            return std::string(kVuxCommentFile) + " が大きすぎます: " + grouped(member.length) + "バイト";
        case LhaStatus::BadLength:
        case LhaStatus::BadCrc:
        case LhaStatus::Ok: break;
    }
    // BadLength, BadCrc and Ok fall through to the generic reason.
    return "壊れています";
}

}  // namespace

// An archive that could not be read went to BACKUP with nothing imported:
// it is named, so that the user is not told everything was read.
wxString vuxCompletionText(const std::vector<UnreadArchive>& damaged)
{
    wxString text = u8("VUXコメントファイルの読み込みを完了しました");
    if (damaged.empty()) return text;
    text += u8("\n\n読み込めずにBACKUPフォルダへ移したファイル:");
    // For example, 12 unread archives give 10 named lines and "ほか 2 件".
    const size_t named = std::min(damaged.size(), kVuxNamedUnread);
    for (size_t i = 0; i < named; ++i) text += "\n" + u8(damaged[i].name + " (" + damaged[i].reason + ")");
    if (damaged.size() > named) text += wxString::Format(u8("\nほか %d 件"), static_cast<int>(damaged.size() - named));
    return text;
}

VuxImport::VuxImport(std::string folder, std::vector<std::string> archives)
    : folder_(std::move(folder)), archives_(std::move(archives))
{
}

VuxImport::~VuxImport()
{
    // Nothing may escape the destructor, so database errors from the rollback or disconnect are
    // swallowed.
    try {
        rollback();
        if (db_ && db_->Connected()) db_->Disconnect();
    } catch (const IBPP::Exception&) {
        // Ending anyway: the engine drops what was not committed.
    }
}

bool VuxImport::extractVuxArchive()
{
    // This call is a no-op returning true while an archive is open, and returns false once all
    // archives are done.
    if (done() || open_) return open_;
    LhaMember member = readLhaMember(fs::path(folder_) / archives_[index_], kVuxCommentFile, kVuxCommentFileLimit);
    if (member.status != LhaStatus::Ok) {
        const std::string name = archives_[index_];
        const std::string reason = unreadReason(member);
        // An unreadable archive is always finished, which advances index_ even when the move
        // fails. The reason says whether it stayed in the folder.
        if (finishVuxArchive())
            damaged_.push_back({name, reason});
        else
            damaged_.push_back({name, reason + "。BACKUPフォルダへ移せず、元のフォルダに残っています"});
        return false;
    }
    // The connection is opened at the first readable archive and reused for the rest.
    if (!db_) db_ = openVuxDb();
    tr_ = IBPP::TransactionFactory(db_, IBPP::amWrite, IBPP::ilConcurrency, IBPP::lrWait);
    tr_->Start();
    // If preparing the upsert fails, the started transaction is rolled back before rethrowing, so
    // nothing is left started.
    try {
        st_ = IBPP::StatementFactory(db_, tr_, kUpsert);
    } catch (const IBPP::Exception&) {
        rollback();
        throw;
    }
    member_ = std::move(member.data);
    open_ = true;
    return true;
}

bool VuxImport::storeVuxArchive()
{
    if (!open_) return false;
    try {
        VuxComment record;
        // Lines that are not records are skipped without counting. The one record object is
        // overwritten by each parse.
        forEachLine(member_, [&](std::string_view line) {
            if (!parseVuxCommentLine(line, record)) return;
            st_->Set(1, record.racecode);
            st_->Set(2, static_cast<int32_t>(record.umaban));
            st_->Set(3, record.comment);
            st_->Set(4, record.memo);
            st_->Set(5, record.zenkaiComment);
            st_->Execute();
        });
        // A stop is checked only after every line has been executed. It then rolls back the whole
        // archive rather than committing part of it.
        if (stopRequested_ && stopRequested_()) {
            abandon();
            return false;
        }
        st_.clear();
        tr_->Commit();
    } catch (const IBPP::Exception&) {
        // On a database error, the archive stays in the folder with index_ unchanged. The
        // exception goes on to the caller's reporter.
        abandon();
        throw;
    }
    // A failed move is ignored here. The archive then stays in the folder for the next import.
    finishVuxArchive();
    return true;
}

void VuxImport::abandon()
{
    try {
        rollback();
    } catch (const IBPP::Exception&) {
        // The connection is gone: nothing was committed either way.
    }
    // index_ is not advanced, so a later extract would start this archive again.
    member_.clear();
    open_ = false;
}

void VuxImport::rollback()
{
    st_.clear();
    // A transaction that was created but never started is only released, not rolled back.
    if (tr_ && tr_->Started()) tr_->Rollback();
    tr_.clear();
}

bool VuxImport::finishVuxArchive()
{
    st_.clear();
    tr_.clear();
    member_.clear();
    open_ = false;
    const std::string& name = archives_[index_];
    // A failing move leaves the archive for the next import, which the upsert makes harmless.
    std::error_code ec;
    // index_ advances even when the rename fails, so the list still moves on.
    fs::rename(fs::path(folder_) / name, backupFolder(folder_) / name, ec);
    ++index_;
    return !ec;
}
