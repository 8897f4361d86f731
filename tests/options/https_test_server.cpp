/*
 * Serves scripted HTTPS replies on a loopback port from one background thread, for tests that need
 * a real TLS peer. The constructor makes a self-signed P-256 certificate, writes it as a PEM file
 * for clients to trust, binds the listener and starts the thread last. serve() takes one
 * connection at a time and answer() reads the request line, logs the path and plays the
 * ScriptedReply found for it. The reply table and the request log share mutex_, and stop_ ends
 * every wait so the destructor's join returns.
 */
#include "https_test_server.h"

#include "test_support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// ctx_ is held as void*; this turns it back into the SSL_CTX the constructor stored.
SSL_CTX* ctxOf(void* p) { return static_cast<SSL_CTX*>(p); }

// Subject and issuer are both `cert`, so extensions such as the key identifier are taken from the
// certificate itself; -1 appends the extension at the end.
void addExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// SSL_write may take fewer bytes than asked, so this loops until all `n` are sent; false when the
// peer is gone or TLS fails.
bool writeAll(SSL* ssl, const char* data, size_t n)
{
    while (n > 0) {
        const int w = SSL_write(ssl, data, static_cast<int>(n));
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

// Each digest byte becomes two hex digits (hex[3] holds them plus the terminator), so SHA-256's 32
// bytes give 64 characters.
std::string sha256Hex(const std::string& data)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), md, &length, EVP_sha256(), nullptr);
    std::string out;
    char hex[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", md[i]);
        out += hex;
    }
    return out;
}

HttpsTestServer::HttpsTestServer()
{
    // A client that hangs up mid-reply must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // X509 versions count from 0: 2 makes a v3 certificate, which the extensions below need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour before now to a day after.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject: the certificate signs itself.
    X509_set_issuer_name(cert, name);
    // CA:TRUE lets the same certificate serve as the trust anchor in caFile().
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    addExtension(cert, NID_subject_key_identifier, "hash");
    X509_sign(cert, key, EVP_sha256());

    caFile_ = makeTempDir("https_ca") + "/ca.pem";
    if (FILE* f = std::fopen(caFile_.c_str(), "w")) {
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, key);
    ctx_ = ctx;
    // The context holds its own references, so the local ones are released here.
    X509_free(cert);
    EVP_PKEY_free(key);

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads it back.
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, so serve() sees a ready context and listener.
    thread_ = std::thread([this] { serve(); });
}

HttpsTestServer::~HttpsTestServer()
{
    // serve() and waitOrStop() check stop_ at least every 50 ms, so the join returns soon; the
    // listener is closed only after serve() no longer uses it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
    SSL_CTX_free(ctxOf(ctx_));
}

void HttpsTestServer::reply(const std::string& path, const ScriptedReply& reply)
{
    std::lock_guard lock(mutex_);
    // Replaces any earlier script for the path; may be called while the thread serves.
    replies_[path] = reply;
}

std::vector<std::string> HttpsTestServer::requestedPaths() const
{
    std::lock_guard lock(mutex_);
    return requested_;
}

// Sleeps in 5 ms steps; false as soon as stop_ is set, so a delayed or trickled reply is cut off
// by the destructor.
bool HttpsTestServer::waitOrStop(int ms) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (stop_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stop_;
}

void HttpsTestServer::serve()
{
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // A 50 ms timeout or an error only loops back to check stop_.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // One connection at a time: the next accept waits until this reply ends.
        answer(fd);
        ::close(fd);
    }
}

void HttpsTestServer::answer(int fd)
{
    // A client that never sends its request makes SSL_accept or SSL_read fail after 5 s instead of
    // holding the thread.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ctxOf(ctx_)), SSL_free);
    SSL_set_fd(ssl.get(), fd);
    if (SSL_accept(ssl.get()) <= 0) return;
    std::string request;
    char buf[4096];
    // Reads until the end of the headers; any request body is ignored.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = SSL_read(ssl.get(), buf, sizeof buf);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const size_t start = request.find(' ') + 1;
    // E.g. "GET /v?x=1 HTTP/1.1": start is 4, path "/v?x=1", then the query is cut to give "/v".
    std::string path = request.substr(start, request.find(' ', start) - start);
    path = path.substr(0, path.find('?'));
    ScriptedReply r;
    r.status = 404;
    {
        std::lock_guard lock(mutex_);
        // Logged before the lookup, so unscripted paths are recorded too.
        requested_.push_back(path);
        // Copied under the lock, so a later reply() cannot change a reply in flight.
        if (auto it = replies_.find(path); it != replies_.end()) r = it->second;
    }
    if (r.delayMs && !waitOrStop(r.delayMs)) return;
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " Scripted\r\nConnection: close\r\n";
    // -2 announces the real body size, -1 writes no Content-Length, any other value is sent as
    // given even when it differs from the body.
    const long length = r.announcedLength == -2 ? static_cast<long>(r.body.size()) : r.announcedLength;
    if (length >= 0) head += "Content-Length: " + std::to_string(length) + "\r\n";
    for (const std::string& h : r.headers) head += h + "\r\n";
    head += "\r\n";
    if (!writeAll(ssl.get(), head.data(), head.size())) return;
    // With abortAfter at npos the whole body is sent; otherwise e.g. abortAfter 10 of a 100-byte
    // body sends 10 bytes.
    const size_t total = std::min(r.body.size(), r.abortAfter);
    // Zero means the body goes out in one write.
    const size_t chunk = r.trickleChunk ? r.trickleChunk : total;
    for (size_t sent = 0; sent < total;) {
        const size_t n = std::min(chunk, total - sent);
        if (!writeAll(ssl.get(), r.body.data() + sent, n)) return;
        sent += n;
        // No pause after the last chunk.
        if (r.trickleMs && sent < total && !waitOrStop(r.trickleMs)) return;
    }
    // A dropped connection ends without the TLS close.
    if (r.abortAfter == std::string::npos) SSL_shutdown(ssl.get());
}
