// The version check and the download of a newer package, without a display:
// the update server's address, the reading of its reply, the comparison of
// versions, the HTTPS transfers over libcurl (certificates checked, redirects
// only to HTTPS), the checked download into the user's download folder, and
// the two worker threads that run them for the version-up dialog.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include <wx/datetime.h>

// Where the check asks and what it trusts. The timeouts are in seconds: a
// connection not made in `connectTimeout`, or a transfer that receives
// nothing for `stallTimeout`, fails.
struct UpdateSource {
    std::string baseUrl;  // "https://host[:port]" without the path
    std::string caFile;   // a PEM file of trusted certificates; empty: the system's
    long connectTimeout = 20;
    long stallTimeout = 30;
};

// KVRO_TARLY_UPDATE_URL (without a trailing "/") and KVRO_TARLY_UPDATE_CA;
// the address is empty when not set.
UpdateSource updateSourceFromEnvironment();

// The address of the check: "/tarly/verup.php" after the base, or
// "/tarly/verup_test.php" when "test_mode.dat" lies in the program folder.
std::string versionCheckUrl(const std::string& baseUrl, const std::string& programFolder);

// Whether `candidate` ("major.minor.patch" in decimal digits, optionally in
// double quotes) is newer than `current` (same form), comparing major, then
// minor, then patch. A text of another form, or a group of more than nine
// digits, is never newer.
bool isNewerVersion(const std::string& candidate, const std::string& current);

// What the server's reply offers.
struct VersionReply {
    enum class Kind {
        Failed,    // no JSON object with a "version" text, or a newer version without its package
        NotNewer,  // nothing to download
        Newer,     // `path`, `sha256` (64 hex digits, lower case) and `size` are set
    };
    Kind kind = Kind::Failed;
    std::string version, path, sha256;
    std::uint64_t size = 0;
};
VersionReply readVersionReply(const std::string& body, const std::string& currentVersion);

// The last path segment of `url` when it is a plain file name, else
// "kvro_tarly_update".
std::string packageFileName(const std::string& url);

// The user's download folder: XDG_DOWNLOAD_DIR of the user's folder settings,
// else ~/Downloads.
std::string userDownloadFolder();

// Progress of a download as whole percent, at most once every 2 seconds of
// the program's clock (appclock).
class DownloadProgress {
public:
    explicit DownloadProgress(std::uint64_t total);
    // The percentage to show after `received` bytes, or -1 when it is not due.
    int onReceived(std::uint64_t received);
    int percentOf(std::uint64_t received) const;

private:
    std::uint64_t total_;
    wxDateTime last_;
};

// The end of a transfer.
enum class TransferEnd { Done, Failed, Cancelled };

// One HTTPS GET of the version check; its body, when the status was 200.
struct FetchResult {
    TransferEnd end = TransferEnd::Failed;
    std::string body;
};
FetchResult fetchVersionReply(const UpdateSource& source, const std::string& url, const std::atomic<bool>& cancel);

// Downloads the package that `reply` offers into `folder` under a temporary
// name, checks it (status 200, the bytes received equal "size" and any
// Content-Length, the SHA-256 equals "sha256"), and only then gives it its
// name (packageFileName; a number added when that name is taken). A failed,
// cancelled or mismatching download leaves no file. `progress` gets the
// percentages, on the calling thread.
// A download holds its temporary file locked until it ends; a killed one
// leaves it unlocked. Removes those of ours in `folder`, which nothing else
// would, and leaves the files of downloads still running (in another
// instance) alone.
void removeStaleDownloads(const std::string& folder);
struct DownloadResult {
    TransferEnd end = TransferEnd::Failed;
    std::string file;  // the full path, when Done
};
DownloadResult downloadPackage(const UpdateSource& source, const VersionReply& reply, const std::string& folder,
                               const std::function<void(int)>& progress, const std::atomic<bool>& cancel);

// A worker thread that the owner cancels and joins (the destructor does both).
class UpdateWorker {
public:
    UpdateWorker() = default;
    ~UpdateWorker() { Stop(); }
    UpdateWorker(const UpdateWorker&) = delete;
    UpdateWorker& operator=(const UpdateWorker&) = delete;
    // Asks the transfer to end and waits for the thread.
    void Stop();
    // Asks the transfer to end without waiting.
    void RequestStop() { cancel_ = true; }
    bool IsRunning() const { return thread_.joinable(); }

protected:
    void Run(std::function<void()> body);
    std::atomic<bool> cancel_{false};

private:
    std::thread thread_;
};

// Asks the server; `done` gets the reply (or a Failed one) on the worker
// thread, unless the check was cancelled.
class NewVersionCheckThread : public UpdateWorker {
public:
    void Start(const UpdateSource& source, const std::string& url, const std::string& currentVersion,
               std::function<void(const VersionReply&)> done);
};

// Downloads and checks the package; `progress` and `done` run on the worker
// thread; `done` is not called when the download was cancelled.
class DownloadThread : public UpdateWorker {
public:
    void Start(const UpdateSource& source, const VersionReply& reply, const std::string& folder,
               std::function<void(int)> progress, std::function<void(const DownloadResult&)> done);
};
