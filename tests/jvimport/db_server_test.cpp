// The databases through a Firebird server (KVRO_TARLY_DB_SERVER): the test
// starts its own server from the packages on a free local port, with its own
// configuration, lock folder and account database, and stops it at the end.
// As root the server runs under the package's account "firebird", so that
// files it cannot open and files made by the wrong hand show.
#include "db_error_report.h"
#include "db_setup.h"
#include "folders.h"
#include "jv_test_support.h"
#include "jvimport_run.h"
#include "jvsetup_thread.h"
#include "test_support.h"
#include "ibpp_tuning.h"
#include "writer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* kServerBinary = "/usr/sbin/firebird";
constexpr const char* kIsql = "/usr/bin/isql-fb";

int freePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

bool listening(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

class FirebirdServer {
public:
    // False, with the reason, where no server can run.
    bool start(std::string& why)
    {
        if (access(kServerBinary, X_OK) != 0 || access(kIsql, X_OK) != 0) {
            why = std::string(kServerBinary) + " or " + kIsql + " is missing (package firebird3.0-server)";
            return false;
        }
        dir_ = makeTempDir("fbserver");
        if (getuid() == 0) {
            if (const passwd* pw = getpwnam("firebird")) {
                uid = pw->pw_uid;
                gid_ = pw->pw_gid;
                // The server's account must reach its folder and the database folder.
                std::error_code ec;
                for (fs::path p = dir_; p != p.root_path(); p = p.parent_path())
                    fs::permissions(p, fs::perms::others_exec, fs::perm_options::add, ec);
                prefix_ = {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid_),
                           "--clear-groups"};
            }
        }
        port = freePort();
        fs::create_directories(fs::path(dir_) / "lock");
        std::ofstream(fs::path(dir_) / "firebird.conf")
            << "ServerMode = Super\nRemoteServicePort = " << port << "\nRemoteBindAddress = 127.0.0.1\n"
            << "SecurityDatabase = " << dir_ << "/security3.fdb\n";
        std::ofstream(fs::path(dir_) / "databases.conf") << "";
        std::ofstream(fs::path(dir_) / "users.sql") << "CREATE DATABASE '" << dir_ << "/security3.fdb';\n"
                                                    << "CREATE USER SYSDBA PASSWORD '" << password
                                                    << "' USING PLUGIN Srp;\nCOMMIT;\n";
        giveToServer(dir_);
        const std::vector<std::string> env = {"FIREBIRD=" + dir_, "FIREBIRD_LOCK=" + dir_ + "/lock",
                                              "FIREBIRD_TMP=" + dir_, "ISC_USER=SYSDBA"};
        std::string out;
        if (runProcess(command({kIsql, "-q", "-i", dir_ + "/users.sql"}), env, &out) != 0) {
            why = "the server's account database was not made: " + out;
            return false;
        }
        env_ = env;
        if (!launch()) {
            why = "the server did not listen on port " + std::to_string(port);
            return false;
        }
        return true;
    }

    // Starts the server again after stop(): what its guard does.
    bool launch()
    {
        pid_ = startProcess(command({kServerBinary}), env_);
        for (int i = 0; i < 100 && pid_ > 0 && !listening(port); ++i) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
            else std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return pid_ > 0 && listening(port);
    }

    // Stops the server: SIGTERM shuts it down, SIGKILL kills it as it is.
    void stop(int signal = SIGTERM)
    {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        int status;
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (kill(pid_, 0) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }

    ~FirebirdServer() { stop(); }

    // A folder (and what is in it) that the server's account owns.
    void giveToServer(const std::string& path) const
    {
        if (!prefix_.empty())
            for (const auto& e : fs::recursive_directory_iterator(path)) chown(e.path().c_str(), uid, gid_);
        if (!prefix_.empty()) chown(path.c_str(), uid, gid_);
    }

    std::string address() const { return "127.0.0.1/" + std::to_string(port); }

    const std::string password = "srv-pw-7";
    uid_t uid = getuid();
    int port = 0;

private:
    std::vector<std::string> command(std::vector<std::string> argv) const
    {
        argv.insert(argv.begin(), prefix_.begin(), prefix_.end());
        return argv;
    }

    std::string dir_;
    std::vector<std::string> env_;
    std::vector<std::string> prefix_;
    gid_t gid_ = getgid();
    int pid_ = -1;
};

// Sets environment variables for one scope.
class ScopedEnv {
public:
    void set(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? setenv(it->first, it->second->c_str(), 1) : unsetenv(it->first);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class DbServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new FirebirdServer;
        if (!server->start(whyNot)) {
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        dbaccess::closeCachedAttachments();
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!server) {
            // CI installs the server package: there the test must run.
            if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
                FAIL() << "no Firebird server: " << whyNot;
            GTEST_SKIP() << "no Firebird server: " << whyNot;
        }
        resetTestDatabases();
        fs::create_directories(getDbFolder());
        server->giveToServer(getDbFolder());
        env.set("KVRO_TARLY_DB_SERVER", server->address());
        env.set("ISC_PASSWORD", server->password);
        testMessages().clear();
    }
    void TearDown() override { dbaccess::closeCachedAttachments(); }

    std::string notices() const
    {
        std::string all;
        for (const wxString& n : testMessages().notices) all += n.utf8_string() + "\n";
        return all;
    }

    static FirebirdServer* server;
    static std::string whyNot;
    ScopedEnv env;
};

FirebirdServer* DbServerTest::server = nullptr;
std::string DbServerTest::whyNot;

class NoWait : public JVImportClock {
public:
    long long wallSeconds() override { return ++reads / 3; }
    void sleepMs(int) override {}
    long long reads = 0;
};

// The other specs done; a generated year of race files in `folder`.
void onlyRaceOf2021(const JVDataFolder& folder, unsigned seed)
{
    jvExecute({"UPDATE jvsetup SET state=2 WHERE spec<>'RACE'"});
    jvgen::WorldOptions wo;
    wo.seed = seed;
    wo.firstYear = wo.lastYear = 2021;
    jvgen::StoreOptions so;
    so.firstYear = so.lastYear = 2021;
    for (const jvgen::StoreFile& f : jvgen::storeFiles(jvgen::World(wo), so)) jvgen::writeStoreFile(folder.path(), f);
}

}  // namespace

TEST_F(DbServerTest, AFreshProgramFolderIsCreatedAndSetUpThroughTheServer)
{
    ASSERT_TRUE(openOrCreateJVDb()) << notices();
    ASSERT_TRUE(openOrCreateVuxDb()) << notices();
    ASSERT_TRUE(openOrCreateUserDb()) << notices();
    // The server made the files in place: they are its account's, and no
    // temporary file was made beside them.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(getDbFolder())) {
        names.push_back(e.path().filename().string());
        struct stat sb;
        ASSERT_EQ(stat(e.path().c_str(), &sb), 0);
        EXPECT_EQ(sb.st_uid, server->uid) << e.path();
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kvro_tarly_user.fdb", "kvro_tarly_v2.fdb", "kvro_tarly_vux.fdb"}));

    // A set-up of the race files of a generated year.
    jvExecute({"UPDATE jvsetup SET state=2 WHERE spec<>'RACE'"});
    jvgen::WorldOptions wo;
    wo.seed = 11;
    wo.firstYear = wo.lastYear = 2021;
    const jvgen::World world(wo);
    jvgen::StoreOptions so;
    so.grouping = jvgen::Grouping::Year;
    so.firstYear = so.lastYear = 2021;
    JVDataFolder folder;
    size_t runners = 0;
    for (const jvgen::StoreFile& f : jvgen::storeFiles(world, so)) {
        jvgen::writeStoreFile(folder.path(), f);
        if (f.records.front().compare(0, 2, "SE") == 0) runners += f.records.size();
    }
    JVFaultPlan plan;
    NoWait clock;
    JVImportProgressLog log;
    {
        UseFileJVLink use(folder.path(), plan);
        log.importThread = std::make_unique<JVSetupThread>(&log, 2021);
        log.importThread->setClock(&clock);
        ASSERT_EQ(runJVImportToEnd(*log.importThread), JVImportStep::Finished) << log.reports.back().message;
        log.importThread.reset();
    }
    EXPECT_EQ(static_cast<size_t>(jvCount("raceuma")), runners);
    EXPECT_GT(runners, 0u);
    EXPECT_EQ(jvQuery("SELECT state FROM jvsetup WHERE spec='RACE'"), (std::vector<std::vector<std::string>>{{"2"}}));
    EXPECT_TRUE(isSetupFinished());

    // The next start opens what is there; the local-only job refuses.
    ASSERT_TRUE(openOrCreateJVDb()) << notices();
    EXPECT_FALSE(extractJVDbArchive());
    EXPECT_NE(notices().find("KVRO_TARLY_DB_SERVER"), std::string::npos) << notices();

    // A creation whose process died is made again.
    const int dead = startProcess({"/bin/true"});
    waitProcess(dead);
    {
        IBPP::Database db = openUserDb();
        IBPP::Transaction tr = IBPP::TransactionFactory(db);
        tr->Start();
        IBPP::StatementFactory(db, tr)->Execute("COMMENT ON DATABASE IS 'kvro_tarly creating " + std::to_string(dead) + "'");
        IBPP::StatementFactory(db, tr)->Execute("CREATE TABLE left_behind(id integer)");
        tr->Commit();
    }
    dbaccess::closeCachedAttachments();
    ASSERT_TRUE(openOrCreateUserDb()) << notices();
    const auto rows = sqlExecute<DbId::User>(
        "SELECT (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='LEFT_BEHIND'), "
        "COALESCE(RDB$DESCRIPTION, '') FROM RDB$DATABASE");
    EXPECT_EQ(ibppGet<int>(rows.front(), 1), 0);
    EXPECT_EQ(ibppGet<std::string>(rows.front(), 2), "");

    // Deleting a database for its re-initialisation goes through the server too.
    dbaccess::closeCachedAttachments();
    EXPECT_TRUE(removeDatabaseFile(dbFilePath(DbId::User)));
    EXPECT_FALSE(fs::exists(dbFilePath(DbId::User)));
}

TEST_F(DbServerTest, AccessFailuresNameWhatToMend)
{
    ASSERT_TRUE(openOrCreateUserDb()) << notices();
    // A file made without the server is this user's; the server's own
    // account cannot open it.
    if (server->uid != getuid()) {
        unsetenv("KVRO_TARLY_DB_SERVER");
        ASSERT_TRUE(openOrCreateVuxDb()) << notices();
        dbaccess::closeCachedAttachments();
        setenv("KVRO_TARLY_DB_SERVER", server->address().c_str(), 1);
        testMessages().clear();
        EXPECT_FALSE(openOrCreateVuxDb());
        const std::string text = notices();
        EXPECT_NE(text.find("KVRO_TARLY_DB_SERVER = " + server->address()), std::string::npos) << text;
        EXPECT_NE(text.find("フォルダ " + getDbFolder() + " "), std::string::npos) << text;
        EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
    }

    env.set("ISC_PASSWORD", "not-the-password");
    dbaccess::closeCachedAttachments();
    for (bool (*opener)() : {openOrCreateUserDb, openOrCreateJVDb}) {
        testMessages().clear();
        EXPECT_FALSE(opener());
        const std::string text = notices();
        EXPECT_NE(text.find("ISC_PASSWORD"), std::string::npos) << text;
        EXPECT_NE(text.find("Your user name and password are not defined"), std::string::npos) << text;
    }
    // Nothing was made in place of the missing JV database.
    EXPECT_FALSE(fs::exists(dbFilePath(DbId::JV)));
}

// A server killed while its pages go out leaves the file as a killed
// embedded writer does: some pages of its open work written, the pointer
// pages that describe them not. The file of such a writer, handed to the
// server: the first run through the server mends the pages before it backs
// the dead work out (else the sweep passes over the dead versions on those
// pages and then takes them as committed, so that a resume point stood
// without the files it had read), and the rerun reads everything in once.
TEST_F(DbServerTest, AWriterKilledAmongItsPageWritesIsMendedBeforeItsWorkIsBackedOut)
{
    unsetenv("KVRO_TARLY_DB_SERVER");
    freshJVDatabase();
    JVDataFolder folder;
    onlyRaceOf2021(folder, 13);
    dbaccess::closeCachedAttachments();
    const std::string scratch = makeTempDir("server_kill");
    const std::string fresh = scratch + "/fresh.fdb";
    const std::string writeLog = scratch + "/writes";
    fs::copy_file(dbFilePath(DbId::JV), fresh);
    const std::string db = fs::canonical(dbFilePath(DbId::JV)).string();
    std::string out;
    const auto task = [&](long killAt) {
        dbaccess::closeCachedAttachments();
        return runTaskKilledAtWrite({"2021"}, folder.path(), db, killAt, writeLog, 0, &out);
    };
    ASSERT_EQ(task(0), 0);
    const auto whole = jvTableChecksums();
    long writes = 0;
    std::ifstream(writeLog) >> writes;
    ASSERT_GT(writes, 20);
    dbaccess::closeCachedAttachments();
    fs::copy_file(fresh, db, fs::copy_options::overwrite_existing);
    // Among the page writes of the spec's commit.
    ASSERT_EQ(task(writes * 80 / 100), -1);
    ASSERT_TRUE(jvHoldsDeadWork());
    dbaccess::closeCachedAttachments();
    IBPP::ValidationWarnings killed;
    {
        IBPP::Database file = makeDbHandle(db);
        IBPP::Validate(file, false, &killed);
    }
    ASSERT_GT(killed.pages, 0);
    // The mark a local writer leaves tells the server road nothing.
    for (const fs::path& mark : filesOfGoneProcesses(getDbFolder(), ".writer.")) fs::remove(mark);

    server->giveToServer(getDbFolder());
    setenv("KVRO_TARLY_DB_SERVER", server->address().c_str(), 1);
    JVFaultPlan plan;
    NoWait clock;
    plan.failOpen(jvresult::Cancelled);
    JVImportProgressLog repairOnly;
    ASSERT_EQ(runOverFolder<JVSetupThread>(folder.path(), plan, clock, repairOnly, 2021), JVImportStep::Stopped);
    EXPECT_FALSE(jvHoldsDeadWork());
    EXPECT_EQ(jvQuery("SELECT state, COALESCE(resumefile, '') FROM jvsetup WHERE spec='RACE'"),
              (std::vector<std::vector<std::string>>{{"0", ""}}));
    EXPECT_EQ(jvCount("jvfile", "spec='RACE'"), 0);
    EXPECT_EQ(jvCount("raceuma"), 0);
    dbaccess::closeCachedAttachments();
    IBPP::ValidationWarnings repaired;
    {
        IBPP::Database file = makeDbHandle(db);
        EXPECT_EQ(IBPP::Validate(file, false, &repaired), 0);
    }
    EXPECT_LT(repaired.pages, killed.pages);

    JVImportProgressLog rerun;
    ASSERT_EQ(runOverFolder<JVSetupThread>(folder.path(), plan, clock, rerun, 2021), JVImportStep::Finished)
        << describeJVImportProgress(rerun.reports.back());
    for (const JVImportProgressState& s : rerun.reports) EXPECT_TRUE(s.readAgainFrom.empty()) << describeJVImportProgress(s);
    EXPECT_TRUE(sameTables(jvTableChecksums(), whole));
}

// The server stops while a set-up writes, and while the window reads: each
// says that the connection to the server broke and what to do, without the
// engine's bare text or the name of the call that failed. The rerun after
// the server is back reads every file once.
TEST_F(DbServerTest, AServerThatStopsDuringWorkIsSaidInWords)
{
    ASSERT_TRUE(openOrCreateJVDb()) << notices();
    JVDataFolder folder;
    onlyRaceOf2021(folder, 17);
    // A window's read keeps its attachment for the next one.
    EXPECT_EQ(jvCount("jvfile"), 0);
    const std::string lead = dbConnectionLostText(server->address());

    struct Stop {
        const char* name;
        int signal;
    };
    for (const Stop& how : {Stop{"shut down", SIGTERM}, Stop{"killed", SIGKILL}}) {
        SCOPED_TRACE(how.name);
        JVFaultPlan plan;
        NoWait clock;
        JVImportProgressLog log;
        {
            UseFileJVLink use(folder.path(), plan);
            log.importThread = std::make_unique<JVSetupThread>(&log, 2021);
            log.importThread->setClock(&clock);
            while (log.importThread->runStep() && !log.last(JVImportKind::FileStarted)) {}
            ASSERT_NE(log.last(JVImportKind::FileStarted), nullptr);
            server->stop(how.signal);
            EXPECT_EQ(runJVImportToEnd(*log.importThread), JVImportStep::Stopped);
            log.importThread.reset();
        }
        const JVImportProgressState& end = log.reports.back();
        EXPECT_EQ(end.kind, JVImportKind::Error);
        const std::string said = end.message.utf8_string();
        EXPECT_EQ(said.rfind(lead, 0), 0u) << said;
        EXPECT_EQ(said.find("::"), std::string::npos) << said;

        testMessages().clear();
        EXPECT_FALSE(runReportingDbError([] { sqlExecute<DbId::JV>("SELECT count(*) FROM jvsetup"); }));
        const std::string shown = notices();
        EXPECT_EQ(shown.find("::"), std::string::npos) << shown;
        EXPECT_NE(shown.find("KVRO_TARLY_DB_SERVER = " + server->address()), std::string::npos) << shown;
        ASSERT_TRUE(server->launch());
        dbaccess::closeCachedAttachments();
    }
    ASSERT_EQ(runSetupOverFolder(folder.path(), 2021), "");
    EXPECT_EQ(jvCount("jvfile", "spec='RACE' AND state=1"),
              static_cast<int>(std::distance(fs::recursive_directory_iterator(fs::path(folder.path()) / "store" / "RACE"),
                                             fs::recursive_directory_iterator())));
}
