#include "gridtool/versioncheck.h"

#include "core/myutils_registry.h"
#include "korvel_version.h"
#include "platform/uitext.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <cctype>
#include <vector>

namespace {

std::vector<long> VersionParts(const std::string &text)
{
    std::vector<long> parts;
    size_t i = text.find_first_not_of(" \t\r\nvV");
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && parts.size() < 4) {
        long part = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && part < 100000000)
            part = part * 10 + (text[i++] - '0');
        parts.push_back(part);
        if (i >= text.size() || text[i] != '.')
            break;
        ++i;
    }
    return parts;
}

class NetworkVersionCheck final : public VersionCheck {
public:
    explicit NetworkVersionCheck(QObject *context) : context_(context) {}

    void Start(std::function<void(bool newer)> done) override
    {
        const std::string address = RegReadString("VersionCheck.Address", "Korvel");
        if (address.empty() || !context_)
            return;
        if (!manager_)
            manager_ = new QNetworkAccessManager(context_);
        QNetworkRequest request{QUrl(ToUi(address))};
        request.setTransferTimeout(5000);
        QNetworkReply *reply = manager_->get(request);
        QObject::connect(reply, &QNetworkReply::finished, context_, [reply, done = std::move(done)] {
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError)
                return;
            const std::string text = reply->read(256).toStdString();
            if (PublishedVersionIsNewer(text, KORVEL_VERSION))
                done(true);
        });
    }

private:
    QPointer<QObject> context_;
    QPointer<QNetworkAccessManager> manager_;
};

} // namespace

std::unique_ptr<VersionCheck> MakeNetworkVersionCheck(QObject *context)
{
    return std::make_unique<NetworkVersionCheck>(context);
}

bool PublishedVersionIsNewer(const std::string &published, const std::string &running)
{
    std::vector<long> a = VersionParts(published), b = VersionParts(running);
    if (a.empty() || b.empty())
        return false;
    a.resize(4, 0);
    b.resize(4, 0);
    return a > b;
}
