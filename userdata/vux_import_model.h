// The comment-archive import without a display: the archives of the VXDATA
// folder, their records, and the two steps each archive takes (extract and
// open, then store, commit and move to BACKUP).
#pragma once

#include "ibpp.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

// The member every archive holds.
inline constexpr const char* kVuxCommentFile = "vux_com1.vx3";
// The file whose flock lets one import run at a time (in the VXDATA folder).
inline constexpr const char* kVuxImportLockFile = "kvro_tarly_vux_importing";

// The archive names of `folder` (its own entries, not its subfolders) that
// are "vx3_[lm]b" six digits ".lzh" without regard to case, sorted by name
// without regard to case. A named pipe or a device of such a name is
// listed too: the import refuses it unopened and names it.
std::vector<std::string> listVuxArchives(const std::string& folder);

// One record of the comment file.
struct VuxComment {
    std::string racecode;  // race date, JV course code, race number
    int umaban = 0;
    std::string comment, memo, zenkaiComment;  // UTF-8, trimmed
};

// A full record is 3008 bytes; its last field ends here.
inline constexpr size_t kVuxRecordMinLength = 2971;

// Reads one line (without its line end). False for a line that is no record
// (not 20 digits first), whose course number is above 9, or that ends
// before the last field does.
bool parseVuxCommentLine(std::string_view line, VuxComment& out);

// Calls `each` for every line of `data`, split at LF with a CR before it
// dropped; a line may be of any length.
void forEachLine(std::string_view data, const std::function<void(std::string_view)>& each);

// The most the comment file of an archive may hold: a day's comments take
// about 2 MB (some 650 records of 3008 bytes). A larger one is refused
// unread, so that the import's memory stays bounded.
inline constexpr size_t kVuxCommentFileLimit = 32 * 1024 * 1024;

// An archive that could not be read, and why (for the user).
struct UnreadArchive {
    std::string name;
    std::string reason;
    bool operator==(const UnreadArchive& other) const { return name == other.name && reason == other.reason; }
};

// How many unread archives the completion text names; the rest are counted.
inline constexpr size_t kVuxNamedUnread = 10;

// "VUXコメントファイルの読み込みを完了しました", followed by the archives that
// could not be read and went to BACKUP unread, one a line with its reason:
// the first kVuxNamedUnread of them and "ほか N 件" for the rest, so that
// the box fits the screen.
wxString vuxCompletionText(const std::vector<UnreadArchive>& damaged);

// The step machine over one list of archives. One connection to the comment
// database, opened at the first step; one transaction and one prepared
// upsert per archive.
class VuxImport {
public:
    VuxImport(std::string folder, std::vector<std::string> archives);
    ~VuxImport();
    VuxImport(const VuxImport&) = delete;
    VuxImport& operator=(const VuxImport&) = delete;

    const std::vector<std::string>& archives() const { return archives_; }
    size_t count() const { return archives_.size(); }
    // The index of the archive in work, which equals the number finished.
    size_t finished() const { return index_; }
    bool done() const { return index_ >= archives_.size(); }
    // The current archive is extracted and its transaction started.
    bool isOpen() const { return open_; }
    // Archives that could not be read (damaged, truncated, no comment file).
    const std::vector<UnreadArchive>& damaged() const { return damaged_; }

    // A stop asked for while an archive is stored: its transaction is rolled
    // back instead of committed.
    void setStopRequested(std::function<bool()> stop) { stopRequested_ = std::move(stop); }

    // Step one: the comment file of the current archive read into memory
    // (at most kVuxCommentFileLimit bytes),
    // the transaction started and the upsert prepared; true. An archive that
    // cannot be read is set aside as finished (moved to BACKUP, listed as
    // damaged); false. A database error propagates with nothing started.
    bool extractVuxArchive();
    // Step two: every record stored, committed, the archive moved to BACKUP;
    // true. False when a stop was asked for: nothing of it is committed and
    // it stays. A database error rolls the archive back, leaves it in the
    // folder and propagates.
    bool storeVuxArchive();
    // Drops the archive in work uncommitted; it stays in the folder.
    void abandon();

private:
    // Moves the archive in work to BACKUP; false when it stayed.
    bool finishVuxArchive();
    void rollback();

    std::string folder_;
    std::vector<std::string> archives_;
    size_t index_ = 0;
    bool open_ = false;
    std::string member_;  // the extracted comment file
    std::vector<UnreadArchive> damaged_;
    std::function<bool()> stopRequested_;
    IBPP::Database db_;
    IBPP::Transaction tr_;
    IBPP::Statement st_;
};
