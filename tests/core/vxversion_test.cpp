// The version check: comparing published with running versions, reading the version file, and the
// whole check against a small HTTP server of the test's own on this machine.

#include "core/myutils_files.h"
#include "core/vxversion.h"
#include "platform/httpget.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

// The first three tests call the parsing and comparing functions on literal text, without a
// network. The others build a VxVersion on an address of VersionServer and read its state before
// and after the answer. The fixture installs its own HTTP client for the whole program, and
// WaitFor runs an event loop until Finished arrives. The server's sockets live on the test's
// thread, so it answers only while such a loop runs, and bodies must be filled before that.
TEST(VersionCompare, ComparesPartsAsNumbersAndIgnoresTheBuild)
{
    struct Case {
        const char *published;
        const char *running;
        PublishedState state;
    };
    using S = PublishedState;
    const Case cases[] = {
        {"v3.3.22.190", "3.3.22.187", S::UpToDate}, // the build number is never compared
        {"v3.3.23.1", "3.3.22.187", S::Newer},
        {"V3.3.22.5", "3.3.22.187", S::UpToDate},   // the letter's case is ignored
        {"3.3.22.187", "3.3.22.187", S::UpToDate},  // without the "v" it is still the same version
        {"v3.3.21.999", "3.3.22.187", S::UpToDate}, // an older published version is not new
        {"v2.9.99.0", "3.0.0.0", S::UpToDate},
        {"v3.10.0.0", "3.9.0.0", S::Newer}, // numbers, not texts: 10 > 9
        {"v4", "3.9.9.9", S::Newer},        // missing parts are 0
        {"v3.9", "3.9.0.7", S::UpToDate},
        {"", "3.3.22.187", S::Unknown},
        {"<b>v9.0.0.0</b>", "3.3.22.187", S::Unknown},
        {"v9.0.0.0 <script>", "3.3.22.187", S::Unknown},
        {"v9..0.0", "3.3.22.187", S::Unknown},
        {"v1.2.3.4.5", "1.2.3.4", S::Unknown},
        {"v-1.0.0.0", "1.0.0.0", S::Unknown},
        {"v99999999999.0.0.0", "1.0.0.0", S::Unknown}, // too large for a part
    };
    for (const Case &c : cases)
        EXPECT_EQ(ComparePublished(c.published, c.running), c.state) << c.published << " vs " << c.running;
}

TEST(VersionCompare, FindsTheProgramsLineInTheVersionFile)
{
    const std::string file = "Other=v9.9.9.9\r\nkorv_V3 = v3.3.23.1 \r\nKorv_v3=v1.0.0.0\n";
    EXPECT_EQ(VersionFileValue(file, "Korv_v3"), "v3.3.23.1");
    // A longer key that merely starts with the wanted one is no match, and a line without "=" is
    // passed over.
    EXPECT_EQ(VersionFileValue("Korv_v3x=v1\nnothing here", "Korv_v3"), std::nullopt);
    // A line with nothing after "=" gives an empty text, distinct from the nullopt of a file
    // without the line.
    EXPECT_EQ(VersionFileValue("Korv_v3=", "Korv_v3"), "");
}

TEST(VersionCompare, FetchesOnlyHttpsOrThisMachine)
{
    const std::map<std::string, bool> addresses = {{"https://korvel.example/versioninfo.txt", true},
                                                   {"http://127.0.0.1:8080/v.txt", true},
                                                   {"http://localhost/v.txt", true},
                                                   {"http://[::1]/v.txt", true},
                                                   {"http://korvel.example/versioninfo.txt", false},
                                                   {"ftp://korvel.example/v.txt", false},
                                                   {"file:///etc/passwd", false},
                                                   {"", false},
                                                   {"versioninfo.txt", false}};
    for (const auto &[address, allowed] : addresses)
        EXPECT_EQ(FetchableAddress(address), allowed) << address;
}

namespace {

// Answers each GET with the body kept for its path; a path without one is never answered.
class VersionServer {
public:
    VersionServer()
    {
        // No port is given, so the system picks a free one and Address reads it back. If listening
        // fails the port stays 0, which SetUp checks.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                socket->setParent(&server_);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
            }
        });
    }
    std::string Address(const std::string &path) const
    {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    std::map<std::string, QByteArray> bodies;

private:
    void Serve(QTcpSocket *socket)
    {
        // A request may arrive in pieces, so they are gathered per socket until the blank line
        // that ends the headers.
        request_[socket] += socket->readAll();
        const QByteArray &request = request_[socket];
        if (!request.contains("\r\n\r\n"))
            return;
        // "GET /newer HTTP/1.1" gives "/newer" as its second word, so the keys of bodies keep
        // their leading slash.
        const QList<QByteArray> words = request.left(request.indexOf('\r')).split(' ');
        const auto found = bodies.find(words.size() > 1 ? words[1].toStdString() : std::string());
        // The connection stays open and silent, leaving the client to run into its time-out.
        if (found == bodies.end())
            return;
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(found->second.size()) + "\r\n\r\n" + found->second);
        // Closes only once the bytes still waiting are written, so a large body is not cut short
        // here.
        socket->disconnectFromHost();
    }
    QTcpServer server_;
    // Sockets live as long as server_, so no later connection can reuse a pointer that is already
    // a key.
    std::map<QTcpSocket *, QByteArray> request_;
};

class VersionCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Address("/").find(":0/") == std::string::npos);
        SetProgramHttp(client_.get());
    }
    // The program holds a bare pointer to client_, so it is withdrawn before the fixture destroys
    // the client.
    void TearDown() override { SetProgramHttp(nullptr); }

    // Waits for the check's answer; false when none came in 5 s.
    static bool WaitFor(VxVersion &check)
    {
        // A Finished sent before the connection below would be missed, and the wait would run its
        // full length and report failure.
        if (check.Fetched())
            return true;
        QEventLoop loop;
        bool finished = false;
        // With loop as the context the connection ends with it, so the lambda cannot touch these
        // locals after the return.
        QObject::connect(&check, &VxVersion::Finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        return finished;
    }

    VersionServer server_;
    // The time-out is shortened so that a server that never answers costs a test little time.
    std::unique_ptr<HttpGet> client_ = MakeNetworkHttpGet({400, 64 * 1024});
};

} // namespace

TEST_F(VersionCheck, ReadsThePublishedVersionFromTheServer)
{
    const auto running = *VersionNumbers(GetFileVersionString("v", 4));
    const std::string newer = "v" + std::to_string(running[0] + 1) + ".0.0.0";
    server_.bodies["/current"] =
        "Korv_v3=" + QByteArray::fromStdString(GetFileVersionString("v", 4)) + "\r\n";
    server_.bodies["/newer"] = "Tool=v1.0.0.0\r\nKorv_v3=" + QByteArray::fromStdString(newer) + "\r\n";
    server_.bodies["/older"] = "Korv_v3=v0.0.0.1\r\n";
    server_.bodies["/missing"] = "Other=v99.0.0.0\r\n";
    server_.bodies["/html"] = "Korv_v3=<a href=\"https://elsewhere.example\">v99.0.0.0</a>\r\n";
    struct Case {
        const char *path;
        PublishedState state;
        std::string latest;
    };
    // LatestVersion hands back the value as read, even markup whose state is Unknown, so State has
    // to be looked at before the text is used.
    const Case cases[] = {
        {"/current", PublishedState::UpToDate, GetFileVersionString("v", 4)},
        {"/newer", PublishedState::Newer, newer},
        {"/older", PublishedState::UpToDate, "v0.0.0.1"},
        {"/missing", PublishedState::Unknown, ""},
        {"/html", PublishedState::Unknown, "<a href=\"https://elsewhere.example\">v99.0.0.0</a>"},
    };
    for (const Case &c : cases) {
        VxVersion check(server_.Address(c.path));
        ASSERT_TRUE(WaitFor(check)) << c.path;
        EXPECT_TRUE(check.Fetched()) << c.path;
        EXPECT_EQ(check.State(), c.state) << c.path;
        EXPECT_EQ(check.IsCurrent(), c.state != PublishedState::Newer) << c.path;
        EXPECT_EQ(check.LatestVersion(), c.latest) << c.path;
    }
}

TEST_F(VersionCheck, NeverWaitsAndCountsBadAnswersAsUpToDate)
{
    server_.bodies["/big"] = QByteArray(10 * 1024 * 1024, 'A');
    QByteArray binary;
    // 7919 is odd, so each run of 256 steps yields every byte value once, line ends and zero
    // included. The first byte is 0, directly after "v99".
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 7919) & 0xFF));
    server_.bodies["/binary"] = "Korv_v3=v99" + binary;
    for (const char *path : {"/silent", "/big", "/binary"}) {
        QElapsedTimer clock;
        clock.start();
        VxVersion check(server_.Address(path));
        // The request is only started: the caller goes on before any answer or time-out and counts as
        // up to date meanwhile.
        EXPECT_FALSE(check.Fetched()) << path;
        EXPECT_TRUE(check.IsCurrent()) << path;
        EXPECT_EQ(check.State(), PublishedState::Unknown) << path;
        ASSERT_TRUE(WaitFor(check)) << path;
        // The clock started before the constructor, so blocking there would count too. The limit
        // leaves room above the client's 400 ms and stays below WaitFor's 5 s.
        EXPECT_LT(clock.elapsed(), 3000) << path;
        EXPECT_TRUE(check.IsCurrent()) << path;
        EXPECT_EQ(check.State(), PublishedState::Unknown) << path;
    }
}

TEST_F(VersionCheck, AnEmptyAddressMakesNoRequest)
{
    VxVersion check("");
    bool finished = false;
    QObject::connect(&check, &VxVersion::Finished, [&finished] { finished = true; });
    QEventLoop loop;
    // Events must run for a while, or a queued Finished would go unnoticed and the test would pass
    // without proof.
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    // Without a request there is no Finished either, so a caller must not wait for one after
    // giving an empty address.
    EXPECT_FALSE(finished);
    EXPECT_FALSE(check.Fetched());
    EXPECT_TRUE(check.IsCurrent());
}
