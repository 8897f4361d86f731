// Shared test fixtures: every test binary runs in a fresh program folder of
// its own (KVRO_TARLY_HOME), with message boxes answered by the test.
#pragma once

#include "message_service.h"
#include "dbaccess.h"

#include <deque>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The program folder of this test process.
std::string testHome();

// Removes the database folder of the test home (closing this process's
// cached attachments first) and empties the process caches.
void resetTestDatabases();

// Creates an empty database file at the place of `id` and runs the given
// statements in it, one transaction for all.
void createTestDb(DbId id, const std::vector<std::string>& statements);

// Common set-up of every test binary: a fresh program folder, the engine's
// environment, recorded messages.
void initTestProcess();
// Closes the attachments and removes the test home (unless KT_KEEP_HOME is set).
void finishTestProcess();

// Records every message; questions take queued answers (No when none), text
// entries queued texts (Cancel when none; a nullopt is a Cancel).
class RecordingMessages : public MessageService {
public:
    void Notice(const wxString& text, const wxString& caption) override;
    bool AskYesNo(const wxString& text, const wxString& caption) override;
    bool AskText(const wxString& prompt, const wxString& caption, wxString& value) override;
    // Three-way questions take `choices` (Cancel when none); OK/Cancel ones
    // take `answers` like Yes/No ones.
    Answer AskYesNoCancel(const wxString& text, const wxString& caption) override;
    bool AskOkCancel(const wxString& text, const wxString& caption) override;
    std::deque<Answer> choices;
    std::vector<wxString> notices;
    std::vector<wxString> captions;
    std::deque<bool> answers;
    std::deque<std::optional<wxString>> texts;
    // The prompt, caption and first value of every text entry asked.
    struct TextAsked {
        wxString prompt, caption, value;
    };
    std::vector<TextAsked> textsAsked;
    void clear();
};
RecordingMessages& testMessages();

// A fresh, empty directory under the system's temporary folder.
std::string makeTempDir(const std::string& tag);

// Runs a program with arguments and environment additions; returns its exit
// status (-1 on a signal) and fills out/err when given.
int runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               std::string* output = nullptr);

// Starts a program without waiting; waitProcess returns its exit status.
// With `output`, it receives the reading end of the program's standard output
// and error (the caller closes it).
int startProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                 int* output = nullptr);
// Starts a program whose standard output and error go to the given files.
int startProcessToFiles(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& outFile, const std::string& errFile);
// Reads from a program's output until `text` has come (true) or the output ends.
bool readUntil(int fd, const std::string& text, std::string* seen = nullptr);
int waitProcess(int pid);
// The exit status, or -2 when it still runs after `seconds` (it is killed then).
int waitProcessFor(int pid, int seconds);

// A small file system (a tmpfs of `size`, e.g. "64m") mounted on a fresh
// folder, unmounted at the end. Only root may mount: `skipReason` then says
// why there is none, and the test skips.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& skipReason() const { return skipReason_; }
    const std::string& path() const { return path_; }
    // Fills it up with the file `name`, or removes that file again.
    void fill(const std::string& name = "filler");
    // Fills it with the file `name` until `leaveFree` bytes are left free;
    // false when it had no more than that or a write failed.
    bool fillLeaving(std::uintmax_t leaveFree, const std::string& name = "filler");
    void unfill(const std::string& name = "filler");

private:
    std::string path_;
    std::string skipReason_;
    bool mounted_ = false;
};

// Copies the test index files into <home>/DAT, so that an interactive start
// there loads its tables without telling of missing files.
void installIndexFiles(const std::string& home);

// Path of an executable built into the bin folder.
std::string binPath(const std::string& name);

// A file that the first test process of a build makes and the later ones
// take, such as a database filled by a long acquisition: kept in the build
// folder (test-cache) under `name` for this test binary, made anew when the
// binary or one of `inputs` (other files of the build that it comes from)
// is newer. Held, it locks out the other processes of the binary that ask
// for the same name: processes starting together wait for the first one's.
class BuildCache {
public:
    explicit BuildCache(const std::string& name, const std::vector<std::string>& inputs = {});
    ~BuildCache();
    BuildCache(const BuildCache&) = delete;
    BuildCache& operator=(const BuildCache&) = delete;
    // The kept file, when there is one (and the lock was had).
    bool ready() const;
    const std::string& path() const { return file_; }
    // Keeps a copy of `source` in place of the files of older builds.
    void keep(const std::string& source) const;

private:
    std::string prefix_, extension_, file_;
    int lock_ = -1;
};

// Writes a ZIP archive with the given (name, content) entries, deflated.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries);
// The build's SQLRESOURCE written again as "zip -r" writes it: a folder
// entry ("init/") before the first file of each folder.
void writeSqlResourceWithFolderEntries(const std::string& path);
// Reads a whole file.
std::string readFile(const std::string& path);
