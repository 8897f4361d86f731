// The predecessor's installation folder as its users leave it: files in code
// page 932 with CR LF, names in mixed case, a file with an invalid byte, a
// last line without CR, blank and over-long lines. Written by the tests
// themselves.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

namespace predecessor {

// Writes the whole installation into `folder`: KVRO.EXE, the two ini files,
// the MEMO and DAT files (M_KISI.DAT missing), the seven index files and
// the archives of VXDATA/BACKUP.
void writeInstallation(const std::string& folder);
// The text of the predecessor's index file `name` (any case), as the
// writers of the index files leave it: a few lines of each table, reaching
// as far as the files of the index tests do.
std::string indexFileText(const std::string& name);
// `bytes` at `folder`/`relative`, the folders created.
void writeFile(const std::string& folder, const std::string& relative, const std::string& bytes);
// UTF-8 lines in code page 932, each followed by CR LF.
std::string crlf(std::initializer_list<std::string> utf8Lines);
// A byte pair that is no code page 932 character.
inline const std::string kInvalidBytes = "\x81\x7f";

// The runners of the race the marks name (202405050511, horses 1 to 4, the
// horse codes 2019100001 to 2019100004) in the JV database, and a mark of
// horse 3 that the takeover deletes.
void addRunnersAndAnOldMark();

// The joined report of the takeover of the installation, line by line.
extern const char* const kJoinedReport;

}  // namespace predecessor

// The immutable attribute (chattr +i) of a file or folder for the life of
// the object: nothing in it can be made, removed, renamed or written, not
// even by root. set() is false where the file system or the user may not.
class Immutable {
public:
    explicit Immutable(std::string path);
    ~Immutable();
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool set() const { return set_; }

private:
    std::string path_;
    bool set_ = false;
};

// Runs `work` on a thread of its own and waits for it as long as a test
// may; false when it had not ended by then: it is then waiting on the
// named pipe `pipe`, which is opened for writing and closed, so that it
// reads an end and the thread ends before the test does.
bool endsWithoutWaitingOn(const std::string& pipe, const std::function<void()>& work);
