#pragma once
// A small HTTP server on 127.0.0.1 for the map page tests: it serves the
// stand-in map scripts and remembers every path it was asked for.
#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

namespace zrtest {

class MapStandInServer final : public QObject {
    Q_OBJECT
public:
    MapStandInServer();

    // Answers GET `path` with `body` (JavaScript); anything else gets 404.
    void Serve(const QByteArray& path, QByteArray body);
    bool Listening() const { return m_server.isListening(); }
    // http://127.0.0.1:PORT + path
    QUrl Address(const QString& path) const;
    // The request targets (path and query) received so far.
    const QStringList& Requests() const { return m_requests; }
    bool WasAskedFor(const QString& path) const;

private:
    void Answer(class QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QByteArray, QByteArray> m_bodies;
    QStringList m_requests;
};

}  // namespace zrtest
