// The checks before the map opens: a network at all, then the service's host
// answering a TCP connect on its port.
#include <gtest/gtest.h>

#include <QTcpServer>

#include "app/map/MapConnectivity.h"

namespace {

using app::MapConnectivity;
using namespace std::chrono_literals;

TEST(MapConnectivity, TcpConnectAnswersWhetherTheHostListens)
{
    // With no port given, listen() takes a free one from the system, so the test cannot collide
    // with a port already in use.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    EXPECT_TRUE(MapConnectivity::TcpConnect("127.0.0.1", server.serverPort(), 2000ms));
    // Kept before close(), since serverPort() returns 0 once the server has stopped listening and
    // the next check would no longer ask the same port.
    const uint16_t port = server.serverPort();
    server.close();
    EXPECT_FALSE(MapConnectivity::TcpConnect("127.0.0.1", port, 2000ms));
    // The .invalid top-level name is reserved and does not resolve, so this failure comes from the
    // name lookup, not from a refused connect.
    EXPECT_FALSE(MapConnectivity::TcpConnect("no-such-host.invalid", 443, 2000ms));
}

TEST(MapConnectivity, ReachesTheServicesHostOnItsPort)
{
    struct Call {
        QString host;
        uint16_t port;
    };
    std::vector<Call> calls;
    bool answer = true;
    // The network callback answers false throughout, yet CanReach returns true below: its answer
    // rests on the connect alone.
    const MapConnectivity check([] { return false; },
                                [&](const QString& host, uint16_t port, std::chrono::milliseconds timeout) {
                                    EXPECT_EQ(timeout, MapConnectivity::kReachTimeout);
                                    calls.push_back({host, port});
                                    return answer;
                                });
    EXPECT_TRUE(check.CanReach(QUrl("https://maps.googleapis.com/maps/api/js")));
    EXPECT_TRUE(check.CanReach(QUrl("http://127.0.0.1:8123/maps/api/js")));
    EXPECT_TRUE(check.CanReach(QUrl("http://api.map.baidu.com/api")));
    answer = false;
    EXPECT_FALSE(check.CanReach(QUrl("https://maps.googleapis.com/")));
    EXPECT_FALSE(check.CanReach(QUrl("not an address")));
    // Five addresses were asked but only four connects made, because "not an address" has no host
    // to try. The assertion also guards the indexing below.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].host, "maps.googleapis.com");
    EXPECT_EQ(calls[0].port, 443);
    EXPECT_EQ(calls[1].port, 8123);
    // With no port in the address the scheme decides, 80 for http and 443 for https; an explicit
    // 8123 is used as written.
    EXPECT_EQ(calls[2].port, 80);
}

TEST(MapConnectivity, NetworkNeededOnlyForAServiceElsewhere)
{
    bool network = false;
    // The lambda reads the flag by reference, so setting it later changes the answer of the same
    // object.
    const MapConnectivity check([&] { return network; }, MapConnectivity::TcpConnect);
    EXPECT_FALSE(check.IsConnected(QUrl("https://maps.googleapis.com/maps/api/js")));
    // Loopback addresses pass with the network flag still false, whether written as a number or as
    // localhost.
    EXPECT_TRUE(check.IsConnected(QUrl("http://127.0.0.1:8123/maps/api/js")));
    EXPECT_TRUE(check.IsConnected(QUrl("http://localhost:8123/maps/api/js")));
    network = true;
    EXPECT_TRUE(check.IsConnected(QUrl("https://maps.googleapis.com/maps/api/js")));
}

}  // namespace
