/*
 * Gives each test process a program folder of its own in KVRO_TARLY_HOME and fake message boxes,
 * restores that folder after any test that moves it, and removes it at the end, so initTestProcess
 * must run before the tests and finishTestProcess after them. ownHome and processHome carry that
 * state between makeTempDir, HomeKeeper and finishTestProcess. Around this sit helpers that start
 * child processes through posix_spawn with a merged environment, share one cached file per build
 * under an flock, write ZIP archives, and mount a small tmpfs for disk-full tests.
 */
#include "test_support.h"

#include "firebird_env.h"
#include "user_setting.h"
#include "dbaccess.h"
#include "zip_archive.h"

#include <fcntl.h>
#include <spawn.h>
#include <zip.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <thread>

#include <wx/debug.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;

extern char** environ;

namespace {
// True only when initTestProcess made the home itself; only then do temporary folders go inside it
// and does finishTestProcess remove it.
bool ownHome = false;
// The home as it was at start, which HomeKeeper puts back.
std::string processHome;

// A test that points KVRO_TARLY_HOME elsewhere gets the process's own folder
// back when it ends. The engine took its lock folder from the first home, so
// a later test opening another home's files would share them with its task
// processes without a common lock table.
class HomeKeeper : public ::testing::EmptyTestEventListener {
    // Runs after each test. Attachments are closed before the variable changes back, and the
    // settings cache is emptied after, so the next read comes from the restored home.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (testHome() == processHome) return;
        dbaccess::closeCachedAttachments();
        setenv("KVRO_TARLY_HOME", processHome.c_str(), 1);
        clearUserSettingCache();
    }
};
}  // namespace

std::string makeTempDir(const std::string& tag)
{
    // Inside the test home when there is one, so that one removal cleans up.
    const char* home = std::getenv("KVRO_TARLY_HOME");
    // With home /h and tag "db" the template is /h/tmp/kt_db_XXXXXX; mkdtemp replaces the six X's
    // in place, hence the writable tmpl.data(). A failed create_directories is ignored and shows
    // up as mkdtemp failing.
    const fs::path base = ownHome && home ? fs::path(home) / "tmp" : fs::temp_directory_path();
    std::error_code ec;
    fs::create_directories(base, ec);
    std::string tmpl = (base / ("kt_" + tag + "_XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

std::string testHome()
{
    const char* h = std::getenv("KVRO_TARLY_HOME");
    return h ? h : "";
}

void resetTestDatabases()
{
    // Closed first so that this process holds no database file open while its folder is removed.
    dbaccess::closeCachedAttachments();
    std::error_code ec;
    fs::remove_all(fs::path(testHome()) / "db", ec);
    clearUserSettingCache();
}

void createTestDb(DbId id, const std::vector<std::string>& statements)
{
    IBPP::Database db = makeDbHandle(dbFilePath(id));
    db->Create(3);
    IBPP::Transaction tr = IBPP::TransactionFactory(db);
    tr->Start();
    // Statements run in the given order; nothing is committed until all of them have run.
    for (const auto& sql : statements) IBPP::StatementFactory(db, tr)->Execute(sql);
    tr->Commit();
    db->Disconnect();
}

void initTestProcess()
{
    // The home is kept only when both KT_KEEP_HOME and KVRO_TARLY_HOME are set; otherwise a fresh
    // one replaces any given home.
    if (!std::getenv("KT_KEEP_HOME") || !std::getenv("KVRO_TARLY_HOME")) {
        setenv("KVRO_TARLY_HOME", makeTempDir("home").c_str(), 1);
        ownHome = true;
    }
    processHome = testHome();
    ::testing::UnitTest::GetInstance()->listeners().Append(new HomeKeeper);
    // A null handler turns wx assertions off, so a failing wxASSERT does not stop the run.
    wxSetAssertHandler(nullptr);
    setupFirebirdEnvironment();
    setMessageService(&testMessages());
}

void RecordingMessages::Notice(const wxString& text, const wxString& caption)
{
    notices.push_back(text);
    captions.push_back(caption);
}

bool RecordingMessages::AskYesNo(const wxString& text, const wxString& caption)
{
    notices.push_back(text);
    captions.push_back(caption);
    // The question is recorded before the answer is taken, so a question left without a queued
    // answer still shows in notices.
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

bool RecordingMessages::AskText(const wxString& prompt, const wxString& caption, wxString& value)
{
    // The value is recorded as it came in, before an answer overwrites it.
    textsAsked.push_back({prompt, caption, value});
    if (texts.empty()) return false;
    const std::optional<wxString> a = texts.front();
    texts.pop_front();
    // A queued nullopt uses up its slot and answers Cancel, leaving value as it was.
    if (!a) return false;
    value = *a;
    return true;
}

Answer RecordingMessages::AskYesNoCancel(const wxString& text, const wxString& caption)
{
    notices.push_back(text);
    captions.push_back(caption);
    if (choices.empty()) return Answer::Cancel;
    const Answer a = choices.front();
    choices.pop_front();
    return a;
}

// Shares the answers queue and the notices with Yes/No questions.
bool RecordingMessages::AskOkCancel(const wxString& text, const wxString& caption) { return AskYesNo(text, caption); }

void RecordingMessages::clear()
{
    choices.clear();
    notices.clear();
    captions.clear();
    answers.clear();
    texts.clear();
    textsAsked.clear();
}

RecordingMessages& testMessages()
{
    // Built on first use and kept until exit; initTestProcess installs it as the message service.
    static RecordingMessages m;
    return m;
}

std::string binPath(const std::string& name) { return (fs::path(KT_BIN_DIR) / name).string(); }

BuildCache::BuildCache(const std::string& name, const std::vector<std::string>& inputs)
{
    // The cache folder sits beside the binary's folder: for build/bin/x it is build/test-cache.
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    const fs::path dir = exe.parent_path().parent_path() / "test-cache";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::vector<std::string> from{exe.string()};
    from.insert(from.end(), inputs.begin(), inputs.end());
    std::string stamps;
    for (const std::string& p : from) {
        const auto at = fs::last_write_time(p, ec);
        // One modification time per file, the binary first: "-t1-t2" for one input, a missing file
        // counting as 0. Its hash names the file, so any newer file gives a new name.
        stamps += "-" + std::to_string(ec ? 0 : static_cast<unsigned long long>(at.time_since_epoch().count()));
    }
    const fs::path named(name);
    // For name "filled.fdb" in binary "gui_tests": prefix "gui_tests-filled-", extension ".fdb",
    // file gui_tests-filled-<hash>.fdb and lock gui_tests-filled-lock.
    prefix_ = exe.filename().string() + "-" + named.stem().string() + "-";
    extension_ = named.extension().string();
    file_ = (dir / (prefix_ + std::to_string(std::hash<std::string>{}(stamps)) + extension_)).string();
    lock_ = ::open((dir / (prefix_ + "lock")).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    // flock blocks until every other holder has closed its descriptor; when open fails, ready is
    // false and keep does nothing.
    if (lock_ >= 0) ::flock(lock_, LOCK_EX);
}

BuildCache::~BuildCache()
{
    if (lock_ >= 0) ::close(lock_);  // releases the lock
}

bool BuildCache::ready() const
{
    std::error_code ec;
    return lock_ >= 0 && fs::exists(file_, ec);
}

void BuildCache::keep(const std::string& source) const
{
    if (lock_ < 0) return;
    std::error_code ec;
    // Removes each file with this prefix and extension, those of older builds included, before the
    // new copy goes in.
    for (const auto& e : fs::directory_iterator(fs::path(file_).parent_path(), ec))
        if (e.path().filename().string().rfind(prefix_, 0) == 0 && e.path().extension() == extension_)
            fs::remove(e.path(), ec);
    // Whole or not at all: a process killed while copying leaves no half file.
    const std::string tmp = file_ + ".tmp";
    fs::copy_file(source, tmp, fs::copy_options::overwrite_existing, ec);
    // The rename stays within one folder, so file_ appears in one step.
    if (!ec) fs::rename(tmp, file_, ec);
}

namespace {
int spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int* outFd,
          const std::string& outFile = {}, const std::string& errFile = {});
}

int startProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int* output)
{
    return spawn(argv, env, output);
}

int startProcessToFiles(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& outFile, const std::string& errFile)
{
    return spawn(argv, env, nullptr, outFile, errFile);
}

bool readUntil(int fd, const std::string& text, std::string* seen)
{
    std::string got;
    char c;
    while (got.find(text) == std::string::npos && read(fd, &c, 1) == 1) got += c;
    if (seen) *seen += got;
    return got.find(text) != std::string::npos;
}

int waitProcess(int pid)
{
    int status = 0;
    // -1 for a bad pid, a failed wait, or a program ended by a signal.
    if (pid <= 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int waitProcessFor(int pid, int seconds)
{
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // WNOHANG returns 0 while the program runs; polled every 20 ms until the deadline.
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // Killed and then reaped, so no zombie is left behind.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* output)
{
    int fd = -1;
    // The pipe is read to its end before waiting: a program writing more than the pipe holds would
    // otherwise block and never exit.
    const int pid = spawn(argv, env, output ? &fd : nullptr);
    if (pid <= 0) return -1;
    if (output) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) output->append(buf, static_cast<size_t>(n));
        close(fd);
    }
    return waitProcess(pid);
}

namespace {
int spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int* outFd,
          const std::string& outFile, const std::string& errFile)
{
    std::vector<std::string> envStore;
    // Starts from the whole environment of this process.
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    for (const auto& kv : env) {
        // The key keeps its '=': "A=1" gives "A=", which removes "A=..." but leaves "AB=...".
        const std::string key = kv.substr(0, kv.find('=') + 1);
        std::erase_if(envStore, [&](const std::string& s) { return s.rfind(key, 0) == 0; });
        envStore.push_back(kv);
    }
    // The char pointers point into envStore and argStore, which stay unchanged until posix_spawn
    // has run.
    std::vector<char*> envp, args;
    for (auto& s : envStore) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore = argv;
    for (auto& s : argStore) args.push_back(s.data());
    args.push_back(nullptr);

    int pipefd[2] = {-1, -1};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (outFd) {
        if (pipe(pipefd) != 0) return -1;
        // Standard output and error share one pipe; the child closes the reading end, so only this
        // process reads it.
        posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
        posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
        posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    }
    if (!outFile.empty())
        posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!errFile.empty())
        posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    // args[0] is taken as a path; posix_spawn does no PATH search.
    const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent drops its writing end, so reads see end of file once the child's ends close.
    if (outFd) close(pipefd[1]);
    if (rc != 0) {
        if (outFd) close(pipefd[0]);
        return -1;
    }
    if (outFd) *outFd = pipefd[0];
    return pid;
}
}  // namespace

void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zipFile zf = zipOpen64(path.c_str(), 0);
    if (!zf) throw std::runtime_error("cannot write " + path);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        // The last argument asks for ZIP64 only for content over 4 GiB.
        zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, content.size() > 0xFFFFFFFFull ? 1 : 0);
        zipWriteInFileInZip(zf, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

void writeSqlResourceWithFolderEntries(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::set<std::string> folders;
    ZipReader zip(binPath("SQLRESOURCE"));
    zip.forEach([&](const ZipReader::Entry& e) {
        // For "init/a/b.sql" this adds "init/" and "init/a/" ahead of the file, each once, as the
        // set stops later files from repeating them.
        for (size_t slash = e.name.find('/'); slash != std::string::npos; slash = e.name.find('/', slash + 1))
            if (folders.insert(e.name.substr(0, slash + 1)).second) entries.emplace_back(e.name.substr(0, slash + 1), "");
        entries.emplace_back(e.name, zip.readCurrent(1u << 30));
        return true;
    });
    writeZip(path, entries);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void finishTestProcess()
{
    dbaccess::shutdownEngine();
    // Engine shut down first; the home goes only when this process made it and KT_KEEP_HOME is
    // unset.
    if (!ownHome || std::getenv("KT_KEEP_HOME")) return;
    std::error_code ec;
    fs::remove_all(testHome(), ec);
}

void installIndexFiles(const std::string& home)
{
    const fs::path dat = fs::path(home) / "DAT";
    fs::create_directories(dat);
    for (const auto& e : fs::directory_iterator(fs::path(KT_SOURCE_DIR) / "tests" / "index" / "fixtures" / "DAT"))
        if (e.is_regular_file()) fs::copy_file(e.path(), dat / e.path().filename(), fs::copy_options::overwrite_existing);
}

SmallFileSystem::SmallFileSystem(const std::string& size)
{
    // Only effective user 0 may mount; otherwise mounted stays false and skipReason_ says why.
    if (geteuid() != 0) {
        skipReason_ = "mounting a small file system needs root";
        return;
    }
    path_ = makeTempDir("small_fs");
    // On a failed mount the fresh folder stays, inside the test home when there is one.
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
        skipReason_ = std::string("no tmpfs could be mounted: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH unmounts at once even if files in it are still open.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

void SmallFileSystem::fill(const std::string& name)
{
    std::ofstream filler(fs::path(path_) / name, std::ios::binary);
    const std::string block(1 << 16, '\0');
    // 64 KiB blocks until a write fails, which sets failbit.
    while (filler.write(block.data(), block.size())) {}
    // The last partial block: byte by byte up to the last free one.
    filler.clear();
    // clear() lifts the failbit; flushing after each byte makes the write fail at the exact byte
    // that finds no room.
    while (filler.put('\0') && filler.flush()) {}
}

bool SmallFileSystem::fillLeaving(std::uintmax_t leaveFree, const std::string& name)
{
    std::error_code ec;
    const std::uintmax_t available = fs::space(path_, ec).available;
    // Also false when the free space cannot be read.
    if (ec || available <= leaveFree) return false;
    std::ofstream filler(fs::path(path_) / name, std::ios::binary);
    const std::string block(1 << 20, '\0');
    // With 10 MiB available and leaveFree 1 MiB, nine writes of 1 MiB each.
    for (std::uintmax_t left = available - leaveFree; left > 0;) {
        const std::uintmax_t n = std::min<std::uintmax_t>(left, block.size());
        if (!filler.write(block.data(), static_cast<std::streamsize>(n))) return false;
        left -= n;
    }
    // Buffered bytes are written here, so a failure to write them still shows as false.
    return static_cast<bool>(filler.flush());
}

void SmallFileSystem::unfill(const std::string& name)
{
    std::error_code ec;
    // A missing file is ignored.
    fs::remove(fs::path(path_) / name, ec);
}
