/*
 * Answers HTTP requests from a table of paths, on the thread whose event loop delivers the socket
 * signals. Serve fills the table, Answer looks up the path without its query, and each target is
 * logged before the lookup, so WasAskedFor also sees requests that got a 404.
 */
#include "map/MapStandInServer.h"

#include <QTcpSocket>

namespace zrtest {

MapStandInServer::MapStandInServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Without a port argument the system picks a free one, which Address reads back.
    m_server.listen(QHostAddress::LocalHost);
}

void MapStandInServer::Serve(const QByteArray& path, QByteArray body) { m_bodies[path] = std::move(body); }

QUrl MapStandInServer::Address(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

bool MapStandInServer::WasAskedFor(const QString& path) const
{
    // The added '?' keeps "/api" from matching "/apis".
    for (const QString& request : m_requests)
        if (request == path || request.startsWith(path + '?'))
            return true;
    return false;
}

void MapStandInServer::Answer(QTcpSocket* socket)
{
    // Returns until the request line is complete; a later readyRead calls again.
    if (!socket->canReadLine())
        return;
    const QList<QByteArray> line = socket->readLine().trimmed().split(' ');
    socket->readAll();  // the headers: nothing in them matters here
    const QByteArray target = line.value(1);
    m_requests.append(QString::fromUtf8(target));
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    const bool known = line.value(0) == "GET" && m_bodies.contains(path);
    const QByteArray body = known ? m_bodies[path] : QByteArray("not here");
    socket->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                  QByteArray("Content-Type: text/javascript\r\nAccess-Control-Allow-Origin: *\r\n"
                             "Connection: close\r\nContent-Length: ") +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

}  // namespace zrtest
