#pragma once
// Our own URL scheme for the map pages: they come from the program's resources,
// never from the network or the disk. The scheme must be registered before the
// QApplication is made.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include "app/map/MapServiceConfig.h"

namespace app {

namespace MapScheme {
// "zrmap"
QByteArray Name();
// Call once before the QApplication exists (the program's and each test's main).
void Register();
// The address of page `file` ("google.html", "china.html") under the scheme.
QUrl PageUrl(const QString& file);
// True for an address under the scheme.
bool IsOwn(const QUrl& url);
}  // namespace MapScheme

// Serves the pages, their shared script, Qt's web channel script and the page
// configuration (the service script's address with its key, or the text of
// what is missing) for one map window.
class MapSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    MapSchemeHandler(MapServiceConfig service, QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // The service script's address as the page loads it: the configured one with
    // the key and the page's ready callback added.
    static QUrl ScriptAddress(const MapServiceConfig& service);

private:
    QByteArray ConfigScript() const;

    MapServiceConfig m_service;
};

}  // namespace app
