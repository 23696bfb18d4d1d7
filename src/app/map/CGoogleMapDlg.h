#pragma once
// The map window: one of the two map pages in a browser view, fed with the
// positions of the recording that plays. The window writes the page's hidden
// inputs; the page calls back through the channel object "external".
#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

#include "app/map/MapHost.h"
#include "app/map/MapServiceConfig.h"
#include "app/map/MapState.h"

class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;

namespace app {

class MapExternal;
class MapRequestInterceptor;
class MapSchemeHandler;
class MapWebPage;

// What the window takes from the settings and the system.
struct MapWindowOptions {
    MapServiceConfig service;  // of the provider the window shows
    int showInfo = 0;          // [GoogleMap] ShowInfo
    uint32_t language = 1033;  // the system's default language id
};

class CGoogleMapDlg final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 165;

    // `mode` is not read. Provider kMapProviderChina shows the China map page,
    // any other the world map page.
    CGoogleMapDlg(MapHost& host, QWidget* parent, int mode, int provider, MapWindowOptions options);
    ~CGoogleMapDlg() override;

    // A GPS value of the playing recording. When the page has left our pages the
    // window asks its host to reopen it instead (later, from the event loop).
    void UpdateMapPosition(const _GpsValEntry& entry, int showInfo);
    void ResetMap();
    void PauseMap();
    void StopMap();
    void SetMapMark();
    // Calls the page's script function `name` (an identifier; others are
    // ignored) with the text argument the pages expect.
    void CallPageScript(const QString& name);

    // The window's messages to its host (posted): WM_MAP_DBLCLK with wParam
    // kDialogId, WM_MAP_CLOSED; the close box does not close the window itself.
    void OnLButtonDblClk();
    void OnClose();

    const MapState& State() const { return m_state; }
    MapWebPage& Page() const { return *m_page; }
    QWebEngineView& View() const { return *m_view; }
    const MapRequestInterceptor& Filter() const { return *m_filter; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The browser view covers the whole window and takes its mouse events:
    // a double-click anywhere in it counts as one on the window as well.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public Q_SLOTS:
    // The cancel command: the host closes the map.
    void reject() override;

private:
    void WriteFields();
    bool OnOwnPage() const;
    // Runs `request` on the host from the event loop, while this window lives.
    void AskHostLater(void (MapHost::*request)());

    MapHost& m_host;
    MapState m_state;
    QWebEngineProfile* m_profile = nullptr;
    MapSchemeHandler* m_scheme = nullptr;
    MapRequestInterceptor* m_filter = nullptr;
    QWebEngineView* m_view = nullptr;
    MapWebPage* m_page = nullptr;
    QWebChannel* m_channel = nullptr;
    MapExternal* m_external = nullptr;
    bool m_reopenAsked = false;
};

}  // namespace app
