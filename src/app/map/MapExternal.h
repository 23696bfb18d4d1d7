#pragma once
// The object the map pages call back through, published on the web channel
// as "external". It answers only while the page shows one of our own pages.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace app {

class MapState;

class MapExternal final : public QObject {
    Q_OBJECT
public:
    // `ownPage` tells whether the page now shows one of our pages.
    MapExternal(MapState& state, std::function<bool()> ownPage, QObject* parent = nullptr);

    Q_INVOKABLE QString JS2C_GetData() const;
    Q_INVOKABLE QStringList JS2C_GetDataList() const;
    // The current group's route (MapState::GpsData).
    Q_INVOKABLE QVariantList JS2C_GetGPSData();
    Q_INVOKABLE QString JS2C_GetJpgNum() const;
    Q_INVOKABLE QString JS2C_GetrecMidindx();
    // The page's trace hook: ignored.
    Q_INVOKABLE void DebugView(const QString& text) const;

private:
    MapState& m_state;
    std::function<bool()> m_ownPage;
};

}  // namespace app
