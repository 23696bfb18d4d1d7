#pragma once
// The main window's side of the map window: opening it after the connectivity
// checks, closing it, the provider choice, docking, and the GPS values it
// follows. The GPS panel shares the GPS-info flag: opening toggles it and
// closing clears it. The main window forwards its map commands and messages
// here and implements MapHost for the window itself.
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/map/CGoogleMapDlg.h"
#include "app/map/MapConnectivity.h"
#include "playback/_GpsValEntry.h"

namespace app {

class CObjLayout;
class GpsPanel;

// What the control needs of an open map window; the browser's CGoogleMapDlg
// behind it in the program, a plain widget in tests that need no browser.
class MapWindow {
public:
    virtual ~MapWindow() = default;
    virtual QWidget* Widget() = 0;
    virtual void UpdateMapPosition(const _GpsValEntry& entry, int showInfo) = 0;
    virtual void ResetMap() = 0;
    virtual void PauseMap() = 0;
    virtual void StopMap() = 0;
    virtual void SetMapMark() = 0;
    // Runs the page's script function `name` ("Createline" rebuilds the route).
    virtual void CallPageScript(const QString& name) = 0;
};

// Makes the window of `provider` with the main window as parent.
using MapWindowFactory =
    std::function<std::unique_ptr<MapWindow>(QWidget* parent, int mode, int provider, const MapWindowOptions& options)>;

// CGoogleMapDlg windows for `host`.
MapWindowFactory BrowserMapWindows(MapHost& host);

struct MapWindowServices {
    MapWindowFactory factory;
    MapConnectivity connectivity;
    // The service and settings of the window of a provider; by default the
    // public services with ShowInfo 0.
    std::function<MapWindowOptions(int provider)> options;
    // The main window's file focus update (UpdateFileFocus with 0), after the
    // map command and each half of a provider change.
    std::function<void()> updateFileFocus;
};

class MapWindowControl {
public:
    static constexpr int kOpen = 5;
    static constexpr unsigned kNotConnectedText = 329;
    static constexpr unsigned kLinkFailureText = 157;

    MapWindowControl(QWidget& dialog, CObjLayout& layout, GpsPanel& panel, MapWindowServices services);
    ~MapWindowControl();
    MapWindowControl(const MapWindowControl&) = delete;
    MapWindowControl& operator=(const MapWindowControl&) = delete;

    // Set-up, after the settings are read: the provider, then with the map
    // enabled an opening with the GPS-info flag (ShowInfo); then the panel
    // shown as that flag says.
    void Start(int mapEnabled, int provider, int showInfo);

    // kOpen opens (after the checks), anything else closes; `mode` goes to the
    // window unread.
    void ShowMapWindow(int show, int mode);
    // The map command (menu 32815, button 1115): closes an open map, else opens.
    void OnMap();
    // The map window's cancel command (MapHost::MapCloseRequested).
    void OnMapCancel();
    // The page left our pages (MapHost::MapReopenRequested): the map command twice.
    void OnMapReopen();
    // The toolbox's map choice: a new provider reopens an open map on its page.
    void SetMapProvider(int provider);
    // WM_MAP_CLOSED, the window's close box.
    void OnMapClosed();

    // WM_GPS_DATA's map share (after the panel's): an open map follows the
    // entry as it came, or closes with message 329 when the network is gone.
    void OnGpsData(const _GpsValEntry& entry);
    // What the main window's openings, clicks, playback and jobs tell an open
    // map (Reset also answers WM_GPS_CLEAR: the route starts again); each does
    // nothing while the map is closed. Stop resets first, so that the marker's
    // position is gone when the page stops.
    void Reset();
    void Pause();
    void Stop();
    void SetMark();
    // The page builds the current group's route again.
    void Createline();
    // A repaint of the window over what the main window has just drawn.
    void Redraw();

    // What the closing writes as [GoogleMap] Enable: the map is wanted while
    // it is open, and also when it was enabled at set-up and the user has not
    // closed it since (with ShowInfo set the set-up opens no map).
    bool MapEnabledAtExit() const { return IsOpen() || m_wanted; }
    // The closing: the window goes without a trace in the layout.
    void CloseAtExit();

    bool IsOpen() const { return m_window != nullptr; }
    MapWindow* Window() const { return m_window.get(); }
    int Provider() const { return m_provider; }

private:
    void Open(int mode);
    void Close();
    bool CheckConnection() const;
    QUrl ServiceAddress() const;
    // Ends a user's command: from now on the map is wanted as it is.
    void UserChose() { m_wanted = IsOpen(); }

    QWidget& m_dialog;
    CObjLayout& m_layout;
    GpsPanel& m_panel;
    MapWindowServices m_services;
    std::unique_ptr<MapWindow> m_window;
    int m_provider = kMapProviderWorld;
    bool m_wanted = false;
};

}  // namespace app
