#pragma once
// A map window without a browser for the main window's tests: it counts what
// it is told, and its connectivity answers as the test says. The real page is
// tested in its own WebEngine environment (tests/app/map).
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/main/CZRPLAYDlg.h"
#include "app/main/MapWindowControl.h"

namespace app::test {

struct MapStandIn {
    bool network = true;
    int made = 0;
    int updates = 0;
    // Every other operation, in order: "reset", "pause", "stop", "mark" and
    // the page functions called.
    std::vector<std::string> calls;
};

class StandInMap final : public MapWindow {
public:
    StandInMap(QWidget* parent, MapStandIn& map) : m_widget(new QWidget(parent)), m_map(map)
    {
        m_widget->setObjectName(QStringLiteral("map"));
    }
    ~StandInMap() override { delete m_widget.data(); }
    QWidget* Widget() override { return m_widget; }
    void UpdateMapPosition(const _GpsValEntry&, int) override { ++m_map.updates; }
    void ResetMap() override { m_map.calls.push_back("reset"); }
    void PauseMap() override { m_map.calls.push_back("pause"); }
    void StopMap() override { m_map.calls.push_back("stop"); }
    void SetMapMark() override { m_map.calls.push_back("mark"); }
    void CallPageScript(const QString& name) override { m_map.calls.push_back(name.toStdString()); }

private:
    QPointer<QWidget> m_widget;
    MapStandIn& m_map;
};

// The main window's map made by `map`.
inline std::function<MapWindowServices(CZRPLAYDlg&)> StandInMapServices(MapStandIn& map)
{
    return [&map](CZRPLAYDlg&) {
        MapWindowServices s;
        s.factory = [&map](QWidget* parent, int, int, const MapWindowOptions&) -> std::unique_ptr<MapWindow> {
            ++map.made;
            return std::make_unique<StandInMap>(parent, map);
        };
        s.connectivity =
            MapConnectivity([&map] { return map.network; },
                            [&map](const QString&, uint16_t, std::chrono::milliseconds) { return map.network; });
        return s;
    };
}

// The main window's default parts with its map made by `map`.
inline MainWindowParts StandInMapParts(MapStandIn& map)
{
    MainWindowParts parts = DefaultMainWindowParts();
    parts.mapServices = StandInMapServices(map);
    return parts;
}

}  // namespace app::test
