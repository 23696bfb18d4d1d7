#pragma once
// The checks before the map opens and while it is open: is this machine on a
// network at all, and does the map service's host answer. Both probes can be
// replaced, so that the window's reactions are tested without a network.
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>

namespace app {

class MapConnectivity {
public:
    using NetworkProbe = std::function<bool()>;
    using ReachProbe = std::function<bool(const QString& host, uint16_t port, std::chrono::milliseconds timeout)>;

    static constexpr std::chrono::milliseconds kReachTimeout{3000};

    // By default: an interface that is up with an address beside loopback, and
    // a TCP connect.
    MapConnectivity(NetworkProbe network = HasNetworkInterface, ReachProbe reach = TcpConnect);

    // True when the machine is on a network, or when `service` lives on this
    // machine (a loopback host needs none).
    bool IsConnected(const QUrl& service) const;
    // True when the host of `service` accepts a TCP connection on its port
    // (80 for http, 443 otherwise) within the time-out.
    bool CanReach(const QUrl& service) const;

    static bool HasNetworkInterface();
    static bool TcpConnect(const QString& host, uint16_t port, std::chrono::milliseconds timeout);

private:
    NetworkProbe m_network;
    ReachProbe m_reach;
};

}  // namespace app
