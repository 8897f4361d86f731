/*
 * Does the network and file work of the version-up feature without any window. httpsRequest builds
 * an HTTPS-only libcurl request whose transfer can be cancelled; transferEnd maps the outcome.
 * fetchVersionReply reads the check's reply, and readVersionReply turns its JSON into a
 * VersionReply. downloadPackage streams the package through writePackage into a locked temporary
 * file while hashing it with SHA-256, then names it with placePackage. UpdateWorker runs one body
 * on a std::thread with a cancel flag that libcurl polls, and NewVersionCheckThread and
 * DownloadThread skip their callback when cancelled. removeStaleDownloads deletes the temporary
 * files that no running download still locks.
 */
#include "version_up_model.h"

#include "app_clock.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <system_error>
#include <tuple>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace fs = std::filesystem;

namespace {

// A reply of the check larger than this is no version reply.
constexpr size_t kMaxReplyBytes = 64 * 1024;

// An unset variable and an empty one both give an empty string.
std::string envText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

int cancelProgress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, so cancelling takes
    // effect at the next progress call.
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// An HTTPS request: certificates and host names checked, redirects followed
// only to HTTPS, the transfer ended by `cancel` or by a stall.
CurlHandle httpsRequest(const UpdateSource& source, const std::string& url, const char* agent,
                        const std::atomic<bool>& cancel)
{
    static std::once_flag init;
    // curl_global_init runs once per process, even when both workers build requests at the same
    // time.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CurlHandle h(curl_easy_init());
    // A failed init returns the empty handle; each caller tests it.
    if (!h) return h;
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Only HTTPS is allowed, both for the first request and for each redirect, with at most 5
    // redirects.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to match the host name.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // A named file replaces the system's authorities.
    if (!source.caFile.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, source.caFile.c_str());
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, source.connectTimeout);
    // A transfer slower than 1 byte per second for stallTimeout seconds is aborted as a stall.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, source.stallTimeout);
    // Keeps libcurl from using signals, which these worker-thread transfers must avoid.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent);
    // Progress callbacks are off by default; without this the cancel flag would never be polled.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, cancelProgress);
    // const is cast away only to fit the void* slot; cancelProgress only reads the flag.
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
    return h;
}

// The end of a performed request: Done only for a complete reply with status 200.
TransferEnd transferEnd(CURL* c, CURLcode code, const std::atomic<bool>& cancel)
{
    // Cancellation is tested first, so a transfer that finished while the flag was set still
    // counts as Cancelled.
    if (cancel.load() || code == CURLE_ABORTED_BY_CALLBACK) return TransferEnd::Cancelled;
    if (code != CURLE_OK) return TransferEnd::Failed;
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Example: a 404 page arrives with CURLE_OK but ends as Failed.
    return status == 200 ? TransferEnd::Done : TransferEnd::Failed;
}

size_t appendReply(char* data, size_t size, size_t count, void* target)
{
    auto& body = *static_cast<std::string*>(target);
    const size_t n = size * count;
    // Returning less than n makes libcurl fail with a write error, so an oversized reply ends as
    // Failed: with 60 KiB already held, a 5 KiB chunk is refused.
    if (body.size() + n > kMaxReplyBytes) return 0;
    body.append(data, n);
    return n;
}

bool isHex64(const std::string& s)
{
    // Exactly 64 hex digits of either case; readVersionReply lowers them afterwards.
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The package being written: its temporary file, the bytes so far and their digest.
struct PackageSink {
    // The temporary file's descriptor, written by writePackage and closed by downloadPackage.
    int fd = -1;
    // The size the reply announced. With received it caps what writePackage accepts: at 900 of
    // 1000 bytes, a 200-byte chunk is refused.
    std::uint64_t expected = 0;
    std::uint64_t received = 0;
    bool writeFailed = false;
    EVP_MD_CTX* digest = nullptr;
    DownloadProgress* progress = nullptr;
    // Points at the caller's callback, which may hold no target.
    const std::function<void(int)>* report = nullptr;
};

size_t writePackage(char* data, size_t size, size_t count, void* target)
{
    auto& sink = *static_cast<PackageSink*>(target);
    const size_t n = size * count;
    // More than the reply announced is not the package.
    if (sink.received + n > sink.expected) return 0;
    // write may store fewer bytes than asked, so the loop resumes at done. EINTR retries; 0 or any
    // other error marks the write failed and aborts the transfer.
    for (size_t done = 0; done < n;) {
        const ssize_t w = ::write(sink.fd, data + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            sink.writeFailed = true;
            return 0;
        }
        done += static_cast<size_t>(w);
    }
    // Hashed only once the bytes are on disk, so the digest covers exactly what the file holds.
    EVP_DigestUpdate(sink.digest, data, n);
    sink.received += n;
    // onReceived gives -1 within 2 seconds of the last report, which throttles the callback.
    const int percent = sink.progress->onReceived(sink.received);
    if (percent >= 0 && *sink.report) (*sink.report)(percent);
    return n;
}

std::string hexDigest(EVP_MD_CTX* digest)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest, md.data(), &length);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // Each byte becomes two lowercase digits, high nibble first: 0xA5 gives "a5".
        out += digits[md[i] >> 4];
        out += digits[md[i] & 15];
    }
    return out;
}

// Gives the checked temporary file its name without replacing a file that is
// there: "name", then "name (2)", "name (3)" and so on before the extension.
std::string placePackage(const fs::path& temp, const fs::path& folder, const std::string& name)
{
    const fs::path plain(name);
    const std::string stem = plain.stem().string(), ext = plain.extension().string();
    // RENAME_NOREPLACE fails with EEXIST instead of overwriting, so no other file is ever
    // replaced. Example: "update.zip" is tried, then "update (2).zip". Any other error ends the
    // search at once, and after 999 names the empty result means failure.
    for (int n = 1; n < 1000; ++n) {
        const fs::path target = folder / (n == 1 ? name : stem + " (" + std::to_string(n) + ")" + ext);
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target.string();
        if (errno != EEXIST) break;
    }
    return {};
}

}  // namespace

UpdateSource updateSourceFromEnvironment()
{
    UpdateSource source;
    source.baseUrl = envText("KVRO_TARLY_UPDATE_URL");
    while (!source.baseUrl.empty() && source.baseUrl.back() == '/') source.baseUrl.pop_back();
    source.caFile = envText("KVRO_TARLY_UPDATE_CA");
    return source;
}

std::string versionCheckUrl(const std::string& baseUrl, const std::string& programFolder)
{
    std::error_code ec;
    // An error while testing reads as no file and gives the normal script.
    const bool testMode = fs::exists(fs::path(programFolder) / "test_mode.dat", ec);
    return baseUrl + (testMode ? "/tarly/verup_test.php" : "/tarly/verup.php");
}

// Plain version order, major first: a lower major or minor number is never
// newer, whatever the later numbers say (else an older release would be
// offered as an update).
bool isNewerVersion(const std::string& candidate, const std::string& current)
{
    // An empty group reads 0; more than nine digits would not fit the number.
    static const std::regex pattern(R"re(^"?(\d{0,9})\.(\d{0,9})\.(\d{0,9})"?$)re");
    // Example: "1.2.10" against "1.2.9" compares (1,2,10) with (1,2,9) as tuples, which is newer;
    // "1.10.0" against "2.0.0" is not. Text such as "1.2" or "v1.2.3" does not match, so it is
    // never newer.
    const auto parts = [](const std::string& text, std::tuple<long, long, long>& out) {
        std::smatch m;
        if (!std::regex_match(text, m, pattern)) return false;
        // An empty group, as in "1..3", reads 0 and gives (1,0,3).
        const auto number = [&](int i) { return m[i].length() ? std::stol(m[i].str()) : 0L; };
        out = {number(1), number(2), number(3)};
        return true;
    };
    std::tuple<long, long, long> offered, own;
    return parts(candidate, offered) && parts(current, own) && own < offered;
}

VersionReply readVersionReply(const std::string& body, const std::string& currentVersion)
{
    VersionReply reply;
    // With exceptions off, bad JSON gives a discarded value, which is not an object, so the reply
    // keeps its defaults.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return reply;
    const auto version = json.find("version");
    if (version == json.end() || !version->is_string()) return reply;
    reply.version = version->get<std::string>();
    // A version that is not newer, or cannot be read as one, is NotNewer without the other fields
    // being checked.
    if (!isNewerVersion(reply.version, currentVersion)) {
        reply.kind = VersionReply::Kind::NotNewer;
        return reply;
    }
    const auto path = json.find("path"), sha = json.find("sha256"), size = json.find("size");
    if (path == json.end() || !path->is_string() || path->get<std::string>().empty()) return reply;
    if (sha == json.end() || !sha->is_string() || !isHex64(sha->get<std::string>())) return reply;
    // size must be an unsigned integer above 0, so a negative, fractional or zero size is refused.
    if (size == json.end() || !size->is_number_unsigned() || size->get<std::uint64_t>() == 0) return reply;
    reply.path = path->get<std::string>();
    // Lowered so it compares equal with hexDigest's lowercase output.
    reply.sha256 = lower(sha->get<std::string>());
    reply.size = size->get<std::uint64_t>();
    reply.kind = VersionReply::Kind::Newer;
    return reply;
}

std::string packageFileName(const std::string& url)
{
    static const std::regex plain(R"(^[A-Za-z0-9][A-Za-z0-9._-]{0,199}$)");
    // The query and fragment are cut first: a path /pkg/setup-1.2.zip?x=1 yields setup-1.2.zip.
    std::string rest = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = rest.find("://");
    // The path begins at the first slash after "://". A URL with only a host has none, and a path
    // ending in "/" gives an empty segment; both fall back to the fixed name.
    const size_t pathStart = rest.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (pathStart != std::string::npos) {
        const std::string segment = rest.substr(rest.rfind('/') + 1);
        if (rest.rfind('/') >= pathStart && std::regex_match(segment, plain)) return segment;
    }
    return "kvro_tarly_update";
}

std::string userDownloadFolder()
{
    // The toolkit reads the user's folder settings and falls back to home.
    const wxString home = wxFileName::GetHomeDir();
    const wxString dir = wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Downloads);
    // A downloads folder equal to home is treated as unset.
    if (!dir.empty() && wxFileName::DirName(dir) != wxFileName::DirName(home)) return dir.utf8_string();
    return (fs::path(home.utf8_string()) / "Downloads").string();
}

DownloadProgress::DownloadProgress(std::uint64_t total) : total_(total), last_(appclock::now()) {}

int DownloadProgress::percentOf(std::uint64_t received) const
{
    if (total_ == 0) return 100;
    // The division comes first, so received * 100 is never formed: 750 of 1000 gives 0 * 100 +
    // 75000 / 1000 = 75, capped at 100.
    return static_cast<int>(std::min<std::uint64_t>(100, received / total_ * 100 + received % total_ * 100 / total_));
}

int DownloadProgress::onReceived(std::uint64_t received)
{
    const wxDateTime now = appclock::now();
    // GetTicks counts whole seconds, so reports are at least 2 seconds apart, and the first one
    // waits too, because last_ starts at construction.
    if (now.GetTicks() - last_.GetTicks() < 2) return -1;
    last_ = now;
    return percentOf(received);
}

FetchResult fetchVersionReply(const UpdateSource& source, const std::string& url, const std::atomic<bool>& cancel)
{
    FetchResult result;
    CurlHandle h = httpsRequest(source, url, "KVRO Tarly Version Up", cancel);
    if (!h) return result;
    curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, appendReply);
    curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &result.body);
    result.end = transferEnd(h.get(), curl_easy_perform(h.get()), cancel);
    // Only a Done body is kept; a partial body or an error page is dropped.
    if (result.end != TransferEnd::Done) result.body.clear();
    return result;
}

DownloadResult downloadPackage(const UpdateSource& source, const VersionReply& reply, const std::string& folder,
                               const std::function<void(int)>& progress, const std::atomic<bool>& cancel)
{
    DownloadResult result;
    std::error_code ec;
    // Errors are ignored here; a folder that cannot be made makes mkostemps fail below.
    fs::create_directories(folder, ec);
    std::string temp = (fs::path(folder) / ".kvro_tarly-XXXXXX.part").string();
    PackageSink sink;
    // mkostemps fills the six Xs while keeping the 5-character ".part" suffix, and opens the file
    // exclusively.
    sink.fd = ::mkostemps(temp.data(), 5, O_CLOEXEC);
    if (sink.fd < 0) return result;
    // Held while the download runs: a file found unlocked is a leftover.
    ::flock(sink.fd, LOCK_EX);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    DownloadProgress percent(reply.size);
    sink.expected = reply.size;
    sink.digest = digest.get();
    sink.progress = &percent;
    sink.report = &progress;

    CurlHandle h = httpsRequest(source, reply.path, "KVRO Tarly New Version Download", cancel);
    if (h && digest && EVP_DigestInit_ex(sink.digest, EVP_sha256(), nullptr) == 1) {
        curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, writePackage);
        curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &sink);
        result.end = transferEnd(h.get(), curl_easy_perform(h.get()), cancel);
        curl_off_t announced = -1;
        // -1 when the server sent no length; then only the received count is checked.
        curl_easy_getinfo(h.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // Example: with a reply size of 1000 and 1000 bytes received, an announced 1000 or none
        // counts as complete, but an announced 1200 does not.
        const bool complete = sink.received == reply.size
                              && (announced < 0 || static_cast<std::uint64_t>(announced) == reply.size);
        if (result.end == TransferEnd::Done && (!complete || sink.writeFailed || hexDigest(sink.digest) != reply.sha256))
            result.end = TransferEnd::Failed;
    }
    // Flushed before closing; a file that failed to flush is never placed.
    const bool flushed = ::fsync(sink.fd) == 0;
    ::close(sink.fd);
    if (result.end == TransferEnd::Done && flushed) {
        result.file = placePackage(temp, folder, packageFileName(reply.path));
        if (!result.file.empty()) {
            if (progress) progress(100);
            return result;
        }
    }
    // Every path that reaches here deletes the temporary file, and a Done download that could not
    // be placed becomes Failed.
    if (result.end == TransferEnd::Done) result.end = TransferEnd::Failed;
    ::unlink(temp.c_str());
    return result;
}

void removeStaleDownloads(const std::string& folder)
{
    // Matches the names downloadPackage makes: the prefix, six letters or digits, then ".part".
    static const std::regex ours(R"(^\.kvro_tarly-[A-Za-z0-9]{6}\.part$)");
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        if (!std::regex_match(e.path().filename().string(), ours) || !e.is_regular_file(ec)) continue;
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // A running download holds LOCK_EX, so this non-blocking lock fails and its file stays; a
        // file whose writer has gone can be locked and is deleted.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(e.path().c_str());
        ::close(fd);
    }
}

void UpdateWorker::Run(std::function<void()> body)
{
    // Any running body is cancelled and joined before the flag is reset, so each worker has one
    // thread at a time.
    Stop();
    cancel_ = false;
    thread_ = std::thread(std::move(body));
}

void UpdateWorker::Stop()
{
    cancel_ = true;
    // The join waits until the transfer sees the flag at its next progress call.
    if (thread_.joinable()) thread_.join();
}

void NewVersionCheckThread::Start(const UpdateSource& source, const std::string& url,
                                  const std::string& currentVersion, std::function<void(const VersionReply&)> done)
{
    // Arguments are captured by value, so the caller's copies may go away; only cancel_ is shared
    // through this.
    Run([this, source, url, currentVersion, done = std::move(done)] {
        const FetchResult fetched = fetchVersionReply(source, url, cancel_);
        if (fetched.end == TransferEnd::Cancelled) return;
        // A cancelled check reports nothing; a failed fetch reports a default-constructed reply.
        done(fetched.end == TransferEnd::Done ? readVersionReply(fetched.body, currentVersion) : VersionReply{});
    });
}

void DownloadThread::Start(const UpdateSource& source, const VersionReply& reply, const std::string& folder,
                           std::function<void(int)> progress, std::function<void(const DownloadResult&)> done)
{
    Run([this, source, reply, folder, progress = std::move(progress), done = std::move(done)] {
        const DownloadResult result = downloadPackage(source, reply, folder, progress, cancel_);
        if (result.end != TransferEnd::Cancelled) done(result);
    });
}
