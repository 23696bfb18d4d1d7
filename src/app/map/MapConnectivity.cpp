/*
 * Answers whether there is a network and whether the map service accepts connections, through two
 * probes that are plain callables. The service address decides how they are used: a loopback host
 * skips the network probe, and the scheme gives the port if the address has none.
 */
#include "app/map/MapConnectivity.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpSocket>

namespace app {
namespace {

bool IsLoopbackHost(const QString& host)
{
    const QHostAddress address(host);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           (!address.isNull() && address.isLoopback());
}

}  // namespace

MapConnectivity::MapConnectivity(NetworkProbe network, ReachProbe reach)
    : m_network(std::move(network)), m_reach(std::move(reach))
{
}

bool MapConnectivity::IsConnected(const QUrl& service) const { return IsLoopbackHost(service.host()) || m_network(); }

bool MapConnectivity::CanReach(const QUrl& service) const
{
    if (service.host().isEmpty())
        return false;
    // A port in the address wins: http with port 8080 probes 8080, without one it probes 80.
    const int port = service.port(service.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443);
    return m_reach(service.host(), static_cast<uint16_t>(port), kReachTimeout);
}

bool MapConnectivity::HasNetworkInterface()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        // Link-local addresses are self-assigned when no network gave one, so they do not count.
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (!entry.ip().isLoopback() && !entry.ip().isLinkLocal())
                return true;
    }
    return false;
}

bool MapConnectivity::TcpConnect(const QString& host, uint16_t port, std::chrono::milliseconds timeout)
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    // Blocks the calling thread until connected, failed or timed out.
    const bool connected = socket.waitForConnected(static_cast<int>(timeout.count()));
    socket.abort();
    return connected;
}

}  // namespace app
