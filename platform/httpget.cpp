/*
 * Fetches one small text by GET and hands the outcome to a callback. Get first puts the address
 * through FetchableAddress; a refused address and a finished request both end in the same one-shot
 * answer. Each request has its own manager, reply and deadline timer, and the reply's handlers
 * share the body and the too-long flag. The calling thread must run an event loop, or no answer
 * comes. ProgramHttp hands out the installed client, else one network client made on first need.
 */
#include "platform/httpget.h"

#include "platform/uitext.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

bool FetchableAddress(const std::string &url)
{
    const QUrl address(ToUi(url), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = address.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

namespace {

class NetworkHttpGet : public HttpGet {
public:
    explicit NetworkHttpGet(HttpGetLimits limits) : limits_(limits) {}

    void Get(const std::string &url, QObject *context, std::function<void(HttpAnswer)> done) override
    {
        auto finish = std::make_shared<std::function<void(HttpAnswer)>>(std::move(done));
        QPointer<QObject> guard(context);
        // Copies of this lambda share one finish, emptied before the call, so done runs at most
        // once, and not at all after a given context is gone.
        const auto answer = [finish, guard, context](HttpAnswer a) {
            if (*finish && (!context || guard))
                std::exchange(*finish, nullptr)(std::move(a));
        };
        if (!FetchableAddress(url)) {
            // Reported later, as a real answer would be, so callers have one path.
            QTimer::singleShot(0, context, [answer, url] {
                answer({false, {}, "address not allowed: " + url});
            });
            return;
        }
        // One manager per request: it is gone with the request, so nothing is kept between checks.
        auto *manager = new QNetworkAccessManager;
        QNetworkRequest request{QUrl(ToUi(url))};
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/5.0"));
        request.setTransferTimeout(limits_.timeoutMs);
        // Certificate errors are never ignored; a redirect may not leave https.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = manager->get(request);
        // One byte over the limit is enough to see that a reply is too long: 65537 against the
        // default 65536.
        reply->setReadBufferSize(limits_.maxBytes + 1);
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        auto body = std::make_shared<QByteArray>();
        const long long maxBytes = limits_.maxBytes;
        auto tooLong = std::make_shared<bool>(false);
        // The transfer timeout starts again whenever bytes move, so a slow trickle could outlast
        // it; this timer bounds the whole request.
        QObject::connect(deadline, &QTimer::timeout, reply, [reply] { reply->abort(); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, maxBytes, tooLong] {
            body->append(reply->readAll());
            if (body->size() > maxBytes) {
                *tooLong = true;
                // abort() emits finished before it returns, so the flag must be set by now for
                // that handler to report the length.
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, manager, body, tooLong, answer] {
            body->append(reply->read(1 << 20));
            HttpAnswer a;
            if (*tooLong)
                a.error = "reply too long";
            else if (reply->error() != QNetworkReply::NoError)
                a.error = FromUi(reply->errorString());
            else {
                a.ok = true;
                a.body = body->toStdString();
            }
            // Deleted later because this runs inside the reply's own signal; the deadline timer
            // goes with the reply, its parent.
            reply->deleteLater();
            manager->deleteLater();
            answer(std::move(a));
        });
        deadline->start(limits_.timeoutMs);
    }

private:
    HttpGetLimits limits_;
};

HttpGet *installedHttp = nullptr;

} // namespace

std::unique_ptr<HttpGet> MakeNetworkHttpGet(HttpGetLimits limits)
{
    return std::make_unique<NetworkHttpGet>(limits);
}

HttpGet &ProgramHttp()
{
    if (installedHttp)
        return *installedHttp;
    static const std::unique_ptr<HttpGet> network = MakeNetworkHttpGet();
    return *network;
}

void SetProgramHttp(HttpGet *client)
{
    installedHttp = client;
}
