/*
 * Asks for the published version through VxVersion and calls back only when it is newer. The
 * caller's object bounds the check: once it is gone, nothing starts and no answer is delivered.
 */
#include "gridtool/versioncheck.h"

#include "core/vxversion.h"
#include "korvel_version.h"

#include <QPointer>

namespace {

// The main window's check, answered through the grid tool's callback.
class NetworkVersionCheck final : public VersionCheck {
public:
    explicit NetworkVersionCheck(QObject *context) : context_(context) {}

    void Start(std::function<void(bool newer)> done) override
    {
        const std::string address = VersionCheckAddress();
        if (address.empty() || !context_)
            return;
        auto *check = new VxVersion(address, context_);
        // With context_ as the receiver, Qt drops the connection when that object is destroyed, so
        // done cannot run into a closed window.
        QObject::connect(check, &VxVersion::Finished, context_, [check, done = std::move(done)] {
            // Deferred, because the object is still emitting its own signal here.
            check->deleteLater();
            if (check->State() == PublishedState::Newer)
                done(true);
        });
    }

private:
    QPointer<QObject> context_;
};

} // namespace

std::unique_ptr<VersionCheck> MakeNetworkVersionCheck(QObject *context)
{
    return std::make_unique<NetworkVersionCheck>(context);
}

bool PublishedVersionIsNewer(const std::string &published, const std::string &running)
{
    return ComparePublished(published, running) == PublishedState::Newer;
}
