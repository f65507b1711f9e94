#pragma once
// One GET of a small text over the network, never waited for: the answer comes back later through a
// callback on the calling thread. Used for the published version of the program.

#include <functional>
#include <memory>
#include <string>

class QObject;

struct HttpAnswer {
    bool ok = false;
    std::string body;  // the reply's bytes when ok
    std::string error; // why not, for logs and tests
};

struct HttpGetLimits {
    int timeoutMs = 5000;           // the whole request, from start to the last byte
    long long maxBytes = 64 * 1024; // a longer reply is cut off and counts as failed
};

class HttpGet {
public:
    virtual ~HttpGet() = default;
    // Starts the request and returns at once. done is called exactly once, on the calling thread, unless
    // context is destroyed first. Only https addresses are fetched, with the certificates checked;
    // plain http is allowed to this machine only (a local server in tests).
    virtual void Get(const std::string &url, QObject *context, std::function<void(HttpAnswer)> done) = 0;
};

// Qt's network access with the given limits.
std::unique_ptr<HttpGet> MakeNetworkHttpGet(HttpGetLimits limits = {});

// Whether an address may be fetched: https, or http to a loopback host.
bool FetchableAddress(const std::string &url);

// The client in use: the network's unless another was installed.
HttpGet &ProgramHttp();
// Installs a client (not owned); nullptr restores the network's.
void SetProgramHttp(HttpGet *client);
