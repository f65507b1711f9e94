#pragma once
// HTTP for tests: every request is answered a moment later with a fixed body, so that version checks
// run as they do in the program without a network.

#include "platform/httpget.h"

#include <QEventLoop>
#include <QTimer>

#include <string>

class CannedHttp : public HttpGet {
public:
    // Installs itself as the program's client; the desktop's comes back on destruction.
    explicit CannedHttp(std::string body) : body_(std::move(body)) { SetProgramHttp(this); }
    ~CannedHttp() override { SetProgramHttp(nullptr); }
    void Get(const std::string &, QObject *context, std::function<void(HttpAnswer)> done) override
    {
        ++requests;
        QTimer::singleShot(0, context, [done, body = body_] { done({true, body, {}}); });
    }
    int requests = 0;

private:
    std::string body_;
};

// Lets queued answers arrive.
inline void SpinEvents()
{
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
}
