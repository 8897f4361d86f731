// An HTTPS server on 127.0.0.1 (an ephemeral port) for the version check's
// tests: a self-signed certificate made here over libssl, and scripted
// replies by request path, one connection at a time.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ScriptedReply {
    int status = 200;
    std::vector<std::string> headers;  // extra header lines, e.g. "Location: ..."
    std::string body;
    long announcedLength = -2;         // Content-Length: -2 the body's size, -1 none
    size_t trickleChunk = 0;           // bytes per write with `trickleMs` between writes
    int trickleMs = 0;
    size_t abortAfter = std::string::npos;  // the connection drops after this many body bytes
    int delayMs = 0;                        // before the reply
};

class HttpsTestServer {
public:
    HttpsTestServer();
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    // The server's certificate as a PEM file (it is its own issuer).
    const std::string& caFile() const { return caFile_; }
    // Paths without a reply get a 404.
    void reply(const std::string& path, const ScriptedReply& reply);
    std::vector<std::string> requestedPaths() const;

private:
    void serve();
    void answer(int fd);
    bool waitOrStop(int ms) const;

    void* ctx_ = nullptr;  // SSL_CTX
    int listener_ = -1;
    int port_ = 0;
    std::string caFile_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, ScriptedReply> replies_;
    std::vector<std::string> requested_;
    std::thread thread_;
};

// The SHA-256 of `data` as 64 lower-case hex digits.
std::string sha256Hex(const std::string& data);
