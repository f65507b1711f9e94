#pragma once
// Whether a newer version of the program has been published, asked without ever making the window
// wait: the answer comes later through a callback, or never when there is no address to ask.

#include <functional>
#include <memory>
#include <string>

class QObject;

class VersionCheck {
public:
    virtual ~VersionCheck() = default;
    // Starts the check; done(true) is called later only when a newer version is known to be published.
    // A failed or unanswered request counts as up to date and calls nothing.
    virtual void Start(std::function<void(bool newer)> done) = 0;
};

// The main window's version check (the setting "Version.CheckAddress" in the "Korvel" key; empty means
// no check at all).
std::unique_ptr<VersionCheck> MakeNetworkVersionCheck(QObject *context);

// True when the published version ("1.2.3.4", whatever follows the numbers ignored) is later than the
// running one, comparing the parts as numbers; false when the text holds no version.
bool PublishedVersionIsNewer(const std::string &published, const std::string &running);
