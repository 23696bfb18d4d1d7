#pragma once
// The map window's request filter: our own pages, the map service's script
// origin and the service's listed hosts pass; every other request is blocked.
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include "app/map/MapServiceConfig.h"

namespace app {

class MapRequestInterceptor final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit MapRequestInterceptor(const MapServiceConfig& service, QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // Whether a request for `url` may go out.
    bool Allows(const QUrl& url) const;
    // The addresses blocked so far, oldest first (the last 100).
    QList<QUrl> Blocked() const { return m_blocked; }

private:
    QUrl m_script;
    QStringList m_extraHosts;
    QList<QUrl> m_blocked;
};

}  // namespace app
