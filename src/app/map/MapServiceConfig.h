#pragma once
// Where a map page loads its map service from: the script address, the key the
// service wants, and the hosts besides the script's that the service loads its
// tiles and images from. Nothing else may be reached from the map window.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace app {

enum MapProvider : int {
    kMapProviderWorld = 0,  // the world map page (Google Maps script interface, version 3)
    kMapProviderChina = 1,  // the China map page (Baidu Map script interface)
};

struct MapServiceConfig {
    QUrl scriptUrl;          // the map service's script; its origin may always be reached
    QString key;             // the service's key; empty: none set
    QString keyParameter;    // the query parameter that carries the key
    QString keySettingName;  // where the user sets the key, named in the missing-key text
    QStringList extraHosts;  // more hosts (exact names, https only) the service needs

    // The public service of `provider` (kMapProviderChina, else the world map),
    // with no key.
    static MapServiceConfig Defaults(int provider);
    // The service of `provider` from the settings: the script at `script`
    // (empty: the public service's own address), with `key`.
    static MapServiceConfig Configured(int provider, const QString& script, const QString& key);

    // Empty when the page can load the service; else the text the page shows
    // about what is missing.
    QString MissingText() const;
};

}  // namespace app
