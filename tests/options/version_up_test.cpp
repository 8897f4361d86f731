// The version check: the comparison, the reading of the reply, the names and
// folders of the package, the progress rule, and the dialog over a local
// HTTPS server with scripted replies.
#include "acquisition_lock.h"
#include "app_clock.h"
#include "gui_test.h"
#include "https_test_server.h"
#include "layout_check.h"
#include "message_boxes.h"
#include "screenshot.h"
#include "test_support.h"
#include "version_up_dialog.h"
#include "version_up_model.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/stattext.h>
#include <wx/timer.h>

namespace fs = std::filesystem;

namespace {

// Tests the update check: version comparison and reply reading as pure functions, the package file
// name and download folder, the throttling of progress, then fetching, downloading and the dialog
// against an HttpsTestServer that plays scripted replies. The fixture points an UpdateSource at
// that server, with the server's CA file and short timeouts, and gives each test a download folder
// from makeTempDir. Offer scripts the check reply and the package; Reply and Download call the
// model functions directly; RunDialog shows the dialog and waits for one of the given states.
// Dialog tests answer the question through testMessages().answers and read what was said from
// testMessages().notices.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Keeps the earlier value, if there was one, so the destructor can put it back; setenv with 1
    // overwrites an existing value. Only the name pointer is kept, so the name must outlive the
    // object, as the string literals used here do.
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // Restores the earlier value, or unsets the variable when it was absent before, so nothing set
    // by a test stays behind for the next.
    ~ScopedEnv()
    {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    // An empty optional marks a variable that was not set at all.
    std::optional<std::string> old_;
};

}  // namespace

TEST(VersionCompare, ComparesMajorMinorPatchAgainstTheCurrentVersion)
{
    struct Case {
        const char* offered;
        bool newer;
    };
    // Each part is compared as a number, so 1.10.0 is newer than 1.3.1 although "10" sorts before
    // "3" as text, and 01.03.02 reads as 1.3.2. Surrounding quotes are accepted. Two parts, a
    // leading v, a trailing space, an empty string and a major part of 9999999999 are all not
    // newer.
    const Case cases[] = {
        {"1.3.2", true},   {"1.4.0", true},   {"2.0.0", true},       {"\"1.3.2\"", true},
        {"1.3.1", false},  {"1.3.0", false},  {"1.2.5", false},      {"0.4.0", false},
        {"1.3", false},    {"v1.3.2", false}, {"9999999999.0.0", false}, {"", false},
        {"1.10.0", true},  {"1.3.10", true},  {"01.03.02", true},    {"1.3.2 ", false},
    };
    // Streaming the offered string names the failing case in the output.
    for (const Case& c : cases) EXPECT_EQ(isNewerVersion(c.offered, "1.3.1"), c.newer) << c.offered;
    // The program's own version is an argument, not a constant.
    EXPECT_TRUE(isNewerVersion("2.0.1", "2.0.0"));
    // A current version not of the form makes no offer newer.
    EXPECT_FALSE(isNewerVersion("1.3.2", "not a version"));
}

TEST(VersionReplyReading, ANewerVersionNeedsItsPackagePathDigestAndSize)
{
    // A digest of 64 hex digits; the "abc" case below shows that a shorter one fails.
    const std::string sha(64, 'a');
    using Kind = VersionReply::Kind;
    struct Case {
        std::string body;
        Kind kind;
    };
    const std::string path = R"("path":"https://h/kvro.deb")";
    // Newer needs a path, a 64-digit sha256 and a non-negative numeric size; missing either of the
    // first two, size -1 or size as a string all give Failed. NotNewer needs no package fields. A
    // numeric version, a top-level array, HTML and an empty body are Failed, not NotNewer.
    const Case cases[] = {
        {R"({"version":"1.4.0",)" + path + R"(,"sha256":")" + sha + R"(","size":10})", Kind::Newer},
        {R"({"version":"1.3.1",)" + path + "}", Kind::NotNewer},
        // A version of another form is nothing newer, its package unread.
        {R"({"version":"v1.4.0"})", Kind::NotNewer},
        {R"({"version":"1.4.0",)" + path + R"(,"size":10})", Kind::Failed},
        {R"({"version":"1.4.0",)" + path + R"(,"sha256":"abc","size":10})", Kind::Failed},
        {R"({"version":"1.4.0",)" + path + R"(,"sha256":")" + sha + R"(","size":-1})", Kind::Failed},
        {R"({"version":"1.4.0",)" + path + R"(,"sha256":")" + sha + R"(","size":"10"})", Kind::Failed},
        {R"({"version":"1.4.0","sha256":")" + sha + R"(","size":10})", Kind::Failed},
        {R"({"version":140})", Kind::Failed},
        {R"(["1.4.0"])", Kind::Failed},
        {"<html>502 Bad Gateway</html>", Kind::Failed},
        {"", Kind::Failed},
    };
    for (const Case& c : cases) EXPECT_EQ(readVersionReply(c.body, "1.3.1").kind, c.kind) << c.body;
    // An upper-case digest is read back lower-cased: 64 'F' become 64 'f'.
    const VersionReply reply =
        readVersionReply(R"({"version":"1.4.0",)" + path + R"(,"sha256":")" + std::string(64, 'F') + R"(","size":10})",
                         "1.3.1");
    EXPECT_EQ(reply.path, "https://h/kvro.deb");
    EXPECT_EQ(reply.sha256, std::string(64, 'f'));
    EXPECT_EQ(reply.size, 10u);
}

TEST(VersionUpPackage, TakesTheUrlsLastSegmentOnlyWhenItIsAPlainFileName)
{
    // The query and fragment are dropped. A segment of "..", a dot-name, a percent-encoded slash,
    // an empty segment and a bare host all fall back to kvro_tarly_update. In "dl?file=../../x"
    // the slashes lie in the query, so the name is "dl".
    const std::pair<const char*, const char*> cases[] = {
        {"https://h/files/kvro_tarly-1.4.0.deb", "kvro_tarly-1.4.0.deb"},
        {"https://h/files/kvro_tarly-1.4.0.deb?sig=1#x", "kvro_tarly-1.4.0.deb"},
        {"https://h/files/..", "kvro_tarly_update"},
        {"https://h/files/.hidden", "kvro_tarly_update"},
        {"https://h/files/a%2F..%2Fb", "kvro_tarly_update"},
        {"https://h/files/", "kvro_tarly_update"},
        {"https://h", "kvro_tarly_update"},
        {"https://h/dl?file=../../x", "dl"},
    };
    for (const auto& [url, name] : cases) EXPECT_EQ(packageFileName(url), name) << url;
}

TEST(VersionUpPackage, GoesToTheUsersDownloadFolder)
{
    // A home of the test's own, so the user's real folder settings cannot change the result.
    const std::string home = makeTempDir("dlhome");
    const ScopedEnv homeEnv("HOME", home);
    // The folder settings file is looked for under this config folder.
    const ScopedEnv config("XDG_CONFIG_HOME", home + "/.config");
    // Without the user's folder settings: ~/Downloads.
    EXPECT_EQ(userDownloadFolder(), home + "/Downloads");
    fs::create_directories(home + "/.config");
    fs::create_directories(home + "/ダウンロード");
    // $HOME in the value is expanded to the HOME set above. Only the download entry is taken, not
    // the desktop one, and the non-ASCII folder name comes back unchanged.
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       "XDG_DOWNLOAD_DIR=\"$HOME/ダウンロード\"\n";
    EXPECT_EQ(userDownloadFolder(), home + "/ダウンロード");
}

TEST(VersionUpProgress, ComesAtMostEveryTwoSecondsOfTheClockAndNeverWraps)
{
    // 50,000,000 bytes in chunks of 9192 make about 5440 calls, and with one second per 100 chunks
    // the clock runs about 54 seconds. At most one report per two seconds then gives about 27, so
    // more than 20 are expected.
    const std::uint64_t total = 50'000'000;
    const wxDateTime start(1, wxDateTime::Jun, 2024, 12, 0, 0);
    // The fixed clock moves only when the loop sets it, so the two-second rule is checked against
    // known seconds rather than wall time.
    appclock::set(start);
    DownloadProgress progress(total);
    std::vector<std::pair<int, long>> shown;  // percentage, second of the clock
    long second = 0;
    for (std::uint64_t received = 0; received < total;) {
        // The last chunk is cut to the total, so received ends exactly at 50,000,000.
        received = std::min(total, received + 9192);
        // One second passes every 100 chunks.
        if (received / 9192 % 100 == 0) appclock::set(start + wxTimeSpan::Seconds(++second));
        const int percent = progress.onReceived(received);
        // A negative return means nothing is shown for this chunk.
        if (percent >= 0) shown.emplace_back(percent, second);
    }
    // Back to the real clock, so later tests are not run at the fixed time.
    appclock::reset();
    ASSERT_GT(shown.size(), 20u);
    // Each shown value comes at least two clock seconds after the one before, and is strictly
    // higher.
    for (size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i].second - shown[i - 1].second, 2);
        EXPECT_GT(shown[i].first, shown[i - 1].first);
    }
    for (const auto& s : shown) EXPECT_TRUE(s.first >= 0 && s.first <= 100);
    // The percentage rounds down: 49,999,999 of 50,000,000 is 99.999998%, shown as 99, so 100
    // comes only with the last byte.
    EXPECT_EQ(progress.percentOf(total), 100);
    EXPECT_EQ(progress.percentOf(total - 1), 99);
}

// A local update server and a download folder of the test's own.
class VersionUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source.baseUrl = server.baseUrl();
        source.caFile = server.caFile();
        // Short timeouts keep failing cases from holding the test long.
        source.connectTimeout = 5;
        source.stallTimeout = 5;
        downloads = makeTempDir("downloads");
        // Without this file the check asks the normal path; see
        // TestModeFileSwitchesThePathTheServerSees.
        fs::remove(fs::path(testHome()) / "test_mode.dat");
        // Clears both the recorded notices and any scripted answers left by an earlier test.
        testMessages().clear();
    }
    // The check's reply offering `version`, and the package at its path.
    void Offer(const std::string& version, const std::string& package, const std::string& extra = "")
    {
        // The digest and size are computed from the package, so the download passes its checks
        // unless a test rescripts the package. `extra` goes inside the object before the closing
        // brace, so it must begin with a comma.
        ScriptedReply reply;
        reply.body = R"({"version":")" + version + R"(","path":")" + server.baseUrl() + kPackagePath
                     + R"(","sha256":")" + sha256Hex(package) + R"(","size":)" + std::to_string(package.size()) + extra
                     + "}";
        server.reply("/tarly/verup.php", reply);
        ScriptedReply file;
        file.body = package;
        server.reply(kPackagePath, file);
    }
    // A transfer that does not end Done gives a default VersionReply, whose kind the tests expect
    // to be Failed.
    VersionReply Reply()
    {
        // Never set; it is only there to be passed by reference.
        const std::atomic<bool> cancel{false};
        // The check URL takes testHome(), the folder where test_mode.dat is looked for.
        const FetchResult fetched = fetchVersionReply(source, versionCheckUrl(source.baseUrl, testHome()), cancel);
        return fetched.end == TransferEnd::Done ? readVersionReply(fetched.body, "1.3.1") : VersionReply{};
    }
    // `percents` is optional; the lambda captures the pointer by value and drops the reports when
    // it is null.
    DownloadResult Download(const VersionReply& reply, std::vector<int>* percents = nullptr)
    {
        const std::atomic<bool> cancel{false};
        return downloadPackage(
            source, reply, downloads, [percents](int p) { if (percents) percents->push_back(p); }, cancel);
    }
    // The dialog, shown without a modal loop, once its check has ended.
    std::unique_ptr<VersionUpDialog> RunDialog(std::initializer_list<VersionUpDialog::State> until)
    {
        auto dialog = std::make_unique<VersionUpDialog>(nullptr, source, testHome(), downloads);
        dialog->Show();
        waitFor([&] { return std::find(until.begin(), until.end(), dialog->state()) != until.end(); }, 20);
        return dialog;
    }
    // The path the offered package lives at; its last segment is also the saved file's name.
    static constexpr const char* kPackagePath = "/files/kvro_tarly-1.4.0.deb";
    HttpsTestServer server;
    UpdateSource source;
    std::string downloads;
};

TEST_F(VersionUpTest, TestModeFileSwitchesThePathTheServerSees)
{
    Offer("1.3.1", "x");
    // The test path gets a reply of its own, so a request to either path is answered.
    server.reply("/tarly/verup_test.php", ScriptedReply{200, {}, R"({"version":"1.3.1"})"});
    EXPECT_EQ(Reply().kind, VersionReply::Kind::NotNewer);
    // An empty file is enough: only its presence switches the path.
    std::ofstream(fs::path(testHome()) / "test_mode.dat") << "";
    EXPECT_EQ(Reply().kind, VersionReply::Kind::NotNewer);
    fs::remove(fs::path(testHome()) / "test_mode.dat");
    // Each Reply call makes exactly one request: the first to the normal path, the second to the
    // test path.
    EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/tarly/verup.php", "/tarly/verup_test.php"}));
}

TEST_F(VersionUpTest, ADownloadIsNamedOnlyAfterItsChecks)
{
    // Five million bytes, so the download comes in many chunks and gives progress reports.
    const std::string package(5'000'000, 'k');
    Offer("1.4.0", package);
    const VersionReply reply = Reply();
    ASSERT_EQ(reply.kind, VersionReply::Kind::Newer);
    std::vector<int> percents;
    const DownloadResult result = Download(reply, &percents);
    ASSERT_EQ(result.end, TransferEnd::Done);
    EXPECT_EQ(result.file, downloads + "/kvro_tarly-1.4.0.deb");
    EXPECT_EQ(fs::file_size(result.file), package.size());
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    // A second download does not replace the first.
    EXPECT_EQ(Download(reply).file, downloads + "/kvro_tarly-1.4.0 (2).deb");
    // filesIn sorts by bytes: a space (0x20) sorts before a dot (0x2E), so the " (2)" name comes
    // first.
    EXPECT_EQ(filesIn(downloads), (std::vector<std::string>{"kvro_tarly-1.4.0 (2).deb", "kvro_tarly-1.4.0.deb"}));
}

TEST_F(VersionUpTest, EveryFaultyTransferEndsFailedWithNoFileLeft)
{
    const std::string package(200'000, 'p');
    struct Case {
        const char* what;
        ScriptedReply file;
        std::string sha;  // of the reply; empty: the package's
    };
    ScriptedReply good;
    good.body = package;
    ScriptedReply shortBody = good;
    // Only 1000 of the 200,000 bytes are sent.
    shortBody.body = package.substr(0, 1000);
    ScriptedReply dropped = good;
    // The connection is cut after 100,000 bytes.
    dropped.abortAfter = 100'000;
    ScriptedReply noLength = shortBody;
    noLength.announcedLength = -1;
    ScriptedReply longer = good;
    // Seven bytes more than the size the reply names.
    longer.body = package + "trailer";
    ScriptedReply notFound{404, {}, "<html>not found</html>"};
    // A redirect to the same port and path over plain http, so the scheme is the only difference.
    ScriptedReply toHttp{302, {"Location: http://127.0.0.1:" + server.baseUrl().substr(server.baseUrl().rfind(':') + 1)
                               + kPackagePath}, ""};
    const Case cases[] = {
        {"wrong checksum", good, std::string(64, '0')},
        {"short body", shortBody, ""},
        {"short body without a length", noLength, ""},
        {"connection dropped", dropped, ""},
        {"longer body", longer, ""},
        {"404", notFound, ""},
        {"redirect to http", toHttp, ""},
    };
    for (const Case& c : cases) {
        VersionReply reply;
        reply.kind = VersionReply::Kind::Newer;
        // Every case uses the same path, rescripted on each turn of the loop.
        reply.path = server.baseUrl() + "/files/case.deb";
        reply.sha256 = c.sha.empty() ? sha256Hex(package) : c.sha;
        reply.size = package.size();
        server.reply("/files/case.deb", c.file);
        EXPECT_EQ(Download(reply).end, TransferEnd::Failed) << c.what;
        // The folder is shared by all cases, so a file left by one case would also fail every case
        // after it.
        EXPECT_TRUE(filesIn(downloads).empty()) << c.what;
    }
}

// What a killed download left goes at the next check; a download that runs
// (in another instance: it holds its file locked) and files not of ours stay.
TEST_F(VersionUpTest, ALeftoverOfAKilledDownloadGoesAtTheNextCheck)
{
    const fs::path dir(downloads);
    // A leftover of ours, one of ours that is in use, a part file of another name and a finished
    // package.
    for (const char* name : {".kvro_tarly-Ab12Cd.part", ".kvro_tarly-running.part", ".other-Ab12Cd.part", "kvro_tarly-1.4.0.deb"})
        std::ofstream(dir / name) << "partial";
    // An exclusive flock marks the file as held by a running download; removeStaleDownloads must
    // leave it.
    const int running = ::open((dir / ".kvro_tarly-running.part").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    // Only the unlocked .kvro_tarly-*.part file is expected to go.
    removeStaleDownloads(downloads);
    EXPECT_EQ(filesIn(downloads),
              (std::vector<std::string>{".kvro_tarly-running.part", ".other-Ab12Cd.part", "kvro_tarly-1.4.0.deb"}));
    ::close(running);
    // The dialog's check does it.
    std::ofstream(dir / ".kvro_tarly-Ab12Cd.part") << "partial";
    // The dialog's check needs a reply to ask for.
    server.reply("/tarly/verup.php", ScriptedReply{200, {}, R"({"version":"1.3.1"})"});
    if (guiAvailable()) {
        // The file is already gone right after construction, so the cleanup runs when the dialog
        // is built.
        VersionUpDialog dialog(nullptr, source, testHome(), downloads);
        EXPECT_FALSE(fs::exists(dir / ".kvro_tarly-Ab12Cd.part"));
        EXPECT_TRUE(fs::exists(dir / ".kvro_tarly-running.part"));  // unlocked now, but not at this check
    }
}

TEST_F(VersionUpTest, CertificatesAreChecked)
{
    Offer("1.3.1", "x");
    source.caFile.clear();  // the system's authorities do not know the server
    EXPECT_EQ(Reply().kind, VersionReply::Kind::Failed);
    source.caFile = server.caFile();
    EXPECT_EQ(Reply().kind, VersionReply::Kind::NotNewer);
    // Plain HTTP is not asked at all; a server that is not there fails too.
    for (const char* base : {"http://127.0.0.1:1", "https://127.0.0.1:1"}) {
        source.baseUrl = base;
        EXPECT_EQ(Reply().kind, VersionReply::Kind::Failed) << base;
    }
}

TEST_F(VersionUpTest, RedirectsAreFollowedOnlyToHttps)
{
    // The port is whatever follows the last colon of the base URL.
    const std::string port = server.baseUrl().substr(server.baseUrl().rfind(':') + 1);
    server.reply("/moved/verup.php", ScriptedReply{200, {}, R"({"version":"1.3.1"})"});
    // A redirect to https on the same server is followed and read.
    server.reply("/tarly/verup.php", ScriptedReply{302, {"Location: " + server.baseUrl() + "/moved/verup.php"}, ""});
    EXPECT_EQ(Reply().kind, VersionReply::Kind::NotNewer);
    server.reply("/tarly/verup.php",
                 ScriptedReply{302, {"Location: http://127.0.0.1:" + port + "/moved/verup.php"}, ""});
    EXPECT_EQ(Reply().kind, VersionReply::Kind::Failed);
    EXPECT_EQ(server.requestedPaths(),
              (std::vector<std::string>{"/tarly/verup.php", "/moved/verup.php", "/tarly/verup.php"}));
}

TEST_F(VersionUpTest, NewerVersionAsksAndYesDownloadsChecksAndShowsThePlace)
{
    REQUIRE_GUI();
    Offer("1.4.0", std::string(300'000, 'z'));
    // The one scripted answer says yes to the question.
    testMessages().answers = {true};
    auto dialog = std::make_unique<VersionUpDialog>(nullptr, source, testHome(), downloads);
    dialog->Show();
    // The width is taken right after Show, before any state changes the text.
    const int width = dialog->GetSize().x;
    // Waits for either end, so a failure shows as a wrong state rather than a time-out.
    waitFor([&] { return dialog->state() == VersionUpDialog::State::Downloaded || dialog->state() == VersionUpDialog::State::Failed; }, 20);
    ASSERT_EQ(dialog->state(), VersionUpDialog::State::Downloaded);
    // The place takes lines below, not width: the window keeps its width.
    EXPECT_EQ(dialog->GetSize().x, width);
    // Each line of the place text fits inside the width of its control.
    for (const wxString& line : wxSplit(dialog->Place()->GetLabel(), '\n', '\0'))
        EXPECT_LE(dialog->Place()->GetTextExtent(line).x, dialog->Place()->GetSize().x) << line;
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0].utf8_string(),
              "新しいバージョン(1.4.0)が存在します。ダウンロードしてインストールしますか？");
    const std::string file = downloads + "/kvro_tarly-1.4.0.deb";
    EXPECT_EQ(dialog->downloadedFile(), file);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(dialog->Gauge()->GetValue(), 100);
    wxString place = dialog->Place()->GetLabel();
    place.Replace("\n", "");  // the lines it was broken into
    EXPECT_TRUE(place.utf8_string().find(file) != std::string::npos) << place;
    EXPECT_TRUE(place.utf8_string().find("ダウンロードしたファイルをインストールしてから、プログラムを起動し直してください。")
                != std::string::npos);
    EXPECT_TRUE(dialog->OpenFolderButton()->IsShown());
    EXPECT_EQ(dialog->Button()->GetLabel().utf8_string(), "閉じる");
    // Pending events are handled first, so the layout is checked as it is drawn.
    pumpEvents();
    EXPECT_EQ(layoutFaults(dialog.get()), std::vector<std::string>{});
    // On a finished dialog, Cancel closes the window.
    dialog->Cancel();
    EXPECT_FALSE(dialog->IsShown());
    // Closing leaves the checked file where it is.
    dialog.reset();
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(VersionUpTest, NoEndsTheDialogAndNothingIsDownloaded)
{
    REQUIRE_GUI();
    Offer("2.0.0", "package");
    testMessages().answers = {false};
    auto dialog = RunDialog({VersionUpDialog::State::Ended});
    EXPECT_EQ(dialog->state(), VersionUpDialog::State::Ended);
    EXPECT_EQ(testMessages().notices.size(), 1u);
    dialog.reset();
    // Only the check was asked for; after the No answer no package was requested.
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{"/tarly/verup.php"});
    EXPECT_TRUE(filesIn(downloads).empty());
}

TEST_F(VersionUpTest, NothingNewerSaysSoAndEnds)
{
    REQUIRE_GUI();
    // "1.3" is not of the form, so it counts as nothing newer, not as a failure, and gets the same
    // message.
    for (const char* version : {"1.3.1", "1.3"}) {
        testMessages().clear();
        // Offer rescripts the check reply for each version.
        Offer(version, "package");
        auto dialog = RunDialog({VersionUpDialog::State::Ended, VersionUpDialog::State::Failed});
        EXPECT_EQ(dialog->state(), VersionUpDialog::State::Ended) << version;
        EXPECT_EQ(testMessages().notices, std::vector<wxString>{wxString::FromUTF8("新しいバージョンはありません")});
    }
}

TEST_F(VersionUpTest, EveryFailureShowsItsMessageAndLeavesAClosableDialogWithNoFile)
{
    REQUIRE_GUI();
    const std::string package(100'000, 'q');
    struct Case {
        const char* what;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"wrong checksum",
         [&] {
             Offer("1.4.0", package);
             ScriptedReply other;
             other.body = std::string(package.size(), 'r');
             server.reply(kPackagePath, other);
         }},
        {"short body",
         [&] {
             Offer("1.4.0", package);
             ScriptedReply cut;
             cut.body = package.substr(0, 10);
             server.reply(kPackagePath, cut);
         }},
        {"reply without sha256",
         [&] {
             server.reply("/tarly/verup.php",
                          ScriptedReply{200, {}, R"({"version":"1.4.0","path":"https://x/a.deb","size":5})"});
         }},
        {"404", [&] { server.reply("/tarly/verup.php", ScriptedReply{404, {}, "missing"}); }},
        {"garbled reply", [&] { server.reply("/tarly/verup.php", ScriptedReply{200, {}, "{\"version\":"}); }},
        {"time-out",
         [&] {
             ScriptedReply slow{200, {}, R"({"version":"1.3.1"})"};
             slow.delayMs = 3000;
             server.reply("/tarly/verup.php", slow);
         }},
    };
    // A stall limit of 1, so the 3000 ms delay runs out.
    source.stallTimeout = 1;
    for (const Case& c : cases) {
        testMessages().clear();
        // The answers are set again after each clear, so every case answers yes.
        testMessages().answers = {true};
        c.script();
        auto dialog = RunDialog({VersionUpDialog::State::Failed, VersionUpDialog::State::Downloaded,
                                 VersionUpDialog::State::Ended});
        EXPECT_EQ(dialog->state(), VersionUpDialog::State::Failed) << c.what;
        ASSERT_FALSE(testMessages().notices.empty()) << c.what;
        // The failure message is the last notice, after the question in the download cases; every
        // case expects the same text.
        EXPECT_EQ(testMessages().notices.back().utf8_string(), "更新ファイルのダウンロードに失敗しました") << c.what;
        EXPECT_EQ(dialog->Button()->GetLabel().utf8_string(), "閉じる") << c.what;
        EXPECT_EQ(layoutFaults(dialog.get()), std::vector<std::string>{}) << c.what;
        dialog->Cancel();
        EXPECT_FALSE(dialog->IsShown()) << c.what;
        dialog.reset();
        EXPECT_TRUE(filesIn(downloads).empty()) << c.what;
    }
}

TEST_F(VersionUpTest, CancelDuringATrickledDownloadEndsAtOnceAndDeletesThePartialFile)
{
    REQUIRE_GUI();
    const std::string package(2'000'000, 't');
    Offer("1.4.0", package);
    ScriptedReply trickle;
    trickle.body = package;
    // 1000 bytes every 20 ms make 2000 chunks for the 2,000,000 bytes, about 40 seconds, so the
    // download is still running when it is cancelled.
    trickle.trickleChunk = 1000;
    trickle.trickleMs = 20;
    server.reply(kPackagePath, trickle);
    testMessages().answers = {true};
    auto dialog = RunDialog({VersionUpDialog::State::Downloading});
    ASSERT_EQ(dialog->state(), VersionUpDialog::State::Downloading);
    // Waits until the partial file exists, so the cancel has one to delete.
    ASSERT_TRUE(waitFor([&] { return !filesIn(downloads).empty(); }, 10));
    EXPECT_EQ(dialog->Button()->GetLabel().utf8_string(), "キャンセル");
    EXPECT_EQ(layoutFaults(dialog.get()), std::vector<std::string>{});
    dialog->Cancel();
    // The state is Ended right after Cancel, without waiting for the transfer.
    EXPECT_EQ(dialog->state(), VersionUpDialog::State::Ended);
    EXPECT_FALSE(dialog->IsShown());
    const auto before = std::chrono::steady_clock::now();
    dialog.reset();
    // Destroying the dialog takes under 3 seconds, far short of the roughly 40 the trickle would
    // need.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    pumpEvents();
    EXPECT_TRUE(filesIn(downloads).empty());
    // After the cancel, no failure message follows.
    EXPECT_EQ(testMessages().notices.size(), 1u);  // the question only
}

TEST_F(VersionUpTest, CommandRefusesWithoutAnAddressOrWhileAnAcquisitionRuns)
{
    REQUIRE_GUI();
    Offer("1.4.0", "package");
    // A dialog that opens after all is closed again, and counted.
    int opened = 0;
    // Every 300 ms any modal VersionUpDialog is cancelled and counted, so a dialog that opens by
    // mistake cannot hold the test.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<VersionUpDialog*>(w); d && d->IsModal()) {
                ++opened;
                d->Cancel();
            }
    });
    guard.Start(300);
    {
        // With no address set, the command only reports that.
        unsetenv("KVRO_TARLY_UPDATE_URL");
        showVersionUpDialog(nullptr);
        EXPECT_EQ(testMessages().notices,
                  std::vector<wxString>{wxString::FromUTF8("バージョンアップの確認先が設定されていません（KVRO_TARLY_UPDATE_URL）")});
    }
    {
        testMessages().clear();
        const ScopedEnv url("KVRO_TARLY_UPDATE_URL", server.baseUrl());
        // The test holds the acquisition lock the way a running acquisition would.
        AcquisitionLock running;
        ASSERT_TRUE(running.TryLock());
        showVersionUpDialog(nullptr);
        EXPECT_EQ(testMessages().notices,
                  std::vector<wxString>{wxString::FromUTF8(
                      "データ取得中はバージョンアップを行うことができません。データ取得画面を閉じてから再度お試しください。")});
    }
    EXPECT_EQ(opened, 0);
    // Neither refusal sent a request to the server.
    EXPECT_TRUE(server.requestedPaths().empty());
}

// With KT_SHOT_DIR set: the question over the dialog, as the user's boxes show
// it, saved as <KT_SHOT_NAME or "version_question">.png.
TEST_F(VersionUpTest, QuestionScreenshot)
{
    REQUIRE_GUI();
    if (!std::getenv("KT_SHOT_DIR")) GTEST_SKIP() << "KT_SHOT_DIR not set";
    Offer("1.4.0", "package");
    // The question goes to the installed message boxes instead of the scripted answers, so there
    // is a real box to capture.
    installMessageBoxes();
    setMessageService(nullptr);
    auto dialog = std::make_unique<VersionUpDialog>(nullptr, source, testHome(), downloads);
    dialog->Show();
    bool shot = false;
    std::vector<std::string> faults;
    wxTimer timer;
    // Every 1.5 seconds the timer looks for the modal generic message box and captures it once;
    // `shot` stops a second capture.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* box = dynamic_cast<wxGenericMessageDialog*>(w); box && box->IsModal() && !shot) {
                shot = true;
                faults = layoutFaults(box);
                // The capture takes in both the box and the dialog, with 20 pixels of margin on
                // each side.
                const wxRect r = box->GetScreenRect().Union(dialog->GetScreenRect()).Inflate(20);
                wxBitmap bitmap(r.width, r.height, 24);
                {
                    wxScreenDC screen;
                    wxMemoryDC dc(bitmap);
                    dc.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
                }
                const char* name = std::getenv("KT_SHOT_NAME");
                EXPECT_TRUE(saveShotFile(bitmap, std::string(name ? name : "version_question") + ".png"));
                // Answering No lets the dialog end, which the wait below needs.
                box->EndModal(wxID_NO);
            }
    });
    timer.Start(1500);
    waitFor([&] { return dialog->state() == VersionUpDialog::State::Ended; }, 20);
    // Back to the scripted service for the tests that follow.
    setMessageService(&testMessages());
    EXPECT_TRUE(shot);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// With KT_SHOT_DIR set: the dialog once the package is checked, saved as
// <KT_SHOT_NAME or "version_downloaded">.png.
TEST_F(VersionUpTest, DownloadedScreenshot)
{
    REQUIRE_GUI();
    if (!std::getenv("KT_SHOT_DIR")) GTEST_SKIP() << "KT_SHOT_DIR not set";
    Offer("1.4.0", std::string(1000, 'd'));
    testMessages().answers = {true};
    auto dialog = RunDialog({VersionUpDialog::State::Downloaded, VersionUpDialog::State::Failed});
    ASSERT_EQ(dialog->state(), VersionUpDialog::State::Downloaded);
    dialog->Raise();
    // A wait that never succeeds only lets the raised window draw for about the limit given.
    waitFor([] { return false; }, 1);
    EXPECT_EQ(layoutFaults(dialog.get()), std::vector<std::string>{});
    const char* name = std::getenv("KT_SHOT_NAME");
    EXPECT_TRUE(saveScreenshot(dialog.get(), std::string(name ? name : "version_downloaded") + ".png"));
}
