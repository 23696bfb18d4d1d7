// The GPS panel, the map window and the G-sensor window as the main window
// drives them: set-up from the settings, the engine's GPS and G-sensor
// messages, the map's commands and the side windows' own messages.
#include "app/main/CZRPLAYDlg.h"

#include "app/gsensor/CGSensor.h"
#include "app/main/GpsPanel.h"
#include "app/main/GpsTexts.h"
#include "app/main/MapWindowControl.h"
#include "app/map/MapHost.h"
#include "platform/OwnerMessages.h"
#include "platform/Trace.h"
#include "platform/qt/QtOwnerSink.h"
#include "playback/ZR.h"
#include "storage/SideData.h"
#include "strings/UiLanguage.h"

#include <algorithm>
#include <cstring>

namespace app {

// The map window's view of this window: the clip table, the list's selection
// and the engine's GPS lists, read when the page asks.
class CZRPLAYDlg::DialogMapHost final : public MapHost {
public:
    explicit DialogMapHost(CZRPLAYDlg& dlg) : m_dlg(dlg) {}

    int MapClipCount() const override { return m_dlg.m_clips.Count(); }
    std::optional<MapClipRow> MapClip(int index) const override
    {
        // An index outside the clip table answers with nullopt, so Clip() is reached only with one
        // that Has() accepted.
        if (!m_dlg.m_clips.Has(index))
            return std::nullopt;
        const CLIP_ITEM& clip = m_dlg.m_clips.Clip(index);
        return MapClipRow{clip.group, clip.frames};
    }
    int MapSelectedGroup() const override { return m_dlg.m_nav.selectedGroup; }
    int MapCurrentClip() const override { return m_dlg.m_nav.currentClip; }
    std::vector<_GpsValEntry> MapClipGps(int index) override
    {
        // The list stays empty when there is no player or the index is not in the table; the page
        // then gets no points rather than an error.
        std::vector<_GpsValEntry> out;
        if (m_dlg.m_playback.player && m_dlg.m_clips.Has(index))
            ZR_GetGroupGps(m_dlg.m_playback.player, out, index, 1);
        return out;
    }
    platform::OwnerSink& MapOwner() override { return *m_dlg.m_sink; }
    void MapCloseRequested() override
    {
        // The control acts first and SyncMapWindow then reads its result; in the other order
        // m_side.map would still describe the window as it was before the request.
        m_dlg.m_gps.map->OnMapCancel();
        m_dlg.SyncMapWindow();
    }
    void MapReopenRequested() override
    {
        m_dlg.m_gps.map->OnMapReopen();
        m_dlg.SyncMapWindow();
    }

private:
    CZRPLAYDlg& m_dlg;
};

// Defaulted here rather than in the class because the owned types, DialogMapHost among them, are
// complete only at this point, which deleting them requires.
CZRPLAYDlg::GpsWindows::GpsWindows() = default;
CZRPLAYDlg::GpsWindows::~GpsWindows() = default;

// Built at the first call and kept in m_gps, so later calls return the same host.
MapHost& CZRPLAYDlg::MapWindowHost()
{
    if (!m_gps.host)
        m_gps.host = std::make_unique<DialogMapHost>(*this);
    return *m_gps.host;
}

platform::OwnerSink* CZRPLAYDlg::WindowSink() const { return m_sink.get(); }

// Null when there is no G-sensor window or the widget is of another class; callers test the result
// before using it.
CGSensor* CZRPLAYDlg::GSensor() const { return qobject_cast<CGSensor*>(m_side.gsensor.data()); }

// The panel comes before the map control, which is constructed with a reference to it. Services
// supplied through m_parts take precedence: the browser factory and the options below fill in only
// what was left empty.
void CZRPLAYDlg::CreateGpsWindows()
{
    m_gps.panel = std::make_unique<GpsPanel>(*this, m_layout);
    m_gps.panel->CreateGpsPanel();
    m_gps.panel->CreateCompass();
    MapWindowServices services = m_parts.mapServices ? m_parts.mapServices(*this) : MapWindowServices{};
    if (!services.factory)
        services.factory = BrowserMapWindows(MapWindowHost());
    // The lambda keeps copies of these settings, so it goes on using the values of this moment.
    // The language is different: it is read each time options are asked for.
    const int showInfo = m_settings.Values().gpsInfo;
    const std::array<MapServiceSetting, 2> configured = m_settings.Values().mapServices;
    if (!services.options)
        services.options = [showInfo, configured](int provider) {
            // Entry 1 belongs to kMapProviderChina; any other provider number takes entry 0, so
            // the index cannot leave the two-element array.
            const MapServiceSetting& setting = configured[provider == kMapProviderChina ? 1 : 0];
            MapWindowOptions options;
            options.service = MapServiceConfig::Configured(provider, QString::fromStdString(setting.script),
                                                           QString::fromStdString(setting.key));
            options.showInfo = showInfo;
            options.language = GetUiLanguage();
            return options;
        };
    services.updateFileFocus = [this] { UpdateFileFocus(); };  // the layout may have refilled the grid
    m_gps.map = std::make_unique<MapWindowControl>(*this, m_layout, *m_gps.panel, std::move(services));
    const SettingsValues& v = m_settings.Values();
    m_gps.map->Start(v.mapEnabled, v.mapProvider, v.gpsInfo);
    SyncMapWindow();
}

// The side-window bookkeeping follows the map control's window.
void CZRPLAYDlg::SyncMapWindow()
{
    // A map control without an open window gives null here, just as a missing control does.
    m_side.map = m_gps.map && m_gps.map->IsOpen() ? m_gps.map->Window()->Widget() : nullptr;
    if (m_gps.panel)
        m_side.gpsInfo = m_gps.panel->GpsInfo();
}

void CZRPLAYDlg::ShowMapWindow(int show, int mode)
{
    if (!m_gps.map)
        return;
    m_gps.map->ShowMapWindow(show, mode);
    SyncMapWindow();
}

void CZRPLAYDlg::OnMap()
{
    if (!m_gps.map)
        return;
    m_gps.map->OnMap();
    SyncMapWindow();
}

void CZRPLAYDlg::SetMapProvider(int provider)
{
    // Stored even when no map control exists yet: CreateGpsWindows passes the settings value to
    // Start.
    m_side.mapProvider = provider;
    m_settings.Values().mapProvider = provider;
    if (m_gps.map) {
        m_gps.map->SetMapProvider(provider);
        SyncMapWindow();
    }
}

// The layout refuses another id, a window that is not open and the largest size.
void CZRPLAYDlg::OnDockWindow(int which)
{
    if (!m_layout.ToggleDock(which))
        return;
    // The relayout filled the grid again for its new height.
    UpdateFileFocus();
    // isWindow() is true for a top-level widget, which is how a floating window is told from a
    // docked one after the toggle.
    const QWidget* window = m_layout.Control(which);
    platform::Trace("CZRPLAYDlg::OnDockWindow %d: %s\n", which, window && window->isWindow() ? "floating" : "docked");
}

void CZRPLAYDlg::OnGpsData(const std::vector<uint8_t>& payload)
{
    // GpsEntryOf takes a whole owner message, so the payload is wrapped in one; a payload it
    // cannot turn into an entry is dropped before the panel or the map sees it.
    platform::OwnerEvent message;
    message.message = WM_GPS_DATA;
    message.payload = payload;
    const std::optional<_GpsValEntry> entry = GpsEntryOf(message);
    if (!entry || !m_gps.panel)
        return;
    m_gps.panel->OnGpsData(*entry);
    m_gps.map->OnGpsData(*entry);
    SyncMapWindow();
}

void CZRPLAYDlg::OnGpsClear() { MapReset(); }

void CZRPLAYDlg::MapReset()
{
    if (m_gps.map)
        m_gps.map->Reset();
}

void CZRPLAYDlg::MapPause()
{
    if (m_gps.map)
        m_gps.map->Pause();
}

void CZRPLAYDlg::MapStop()
{
    if (m_gps.map)
        m_gps.map->Stop();
}

void CZRPLAYDlg::MapSetMark()
{
    if (m_gps.map)
        m_gps.map->SetMark();
}

void CZRPLAYDlg::MapCreateline()
{
    if (m_gps.map)
        m_gps.map->Createline();
}

void CZRPLAYDlg::MapRedraw()
{
    if (m_gps.map)
        m_gps.map->Redraw();
}

void CZRPLAYDlg::OnMapClosed()
{
    if (!m_gps.map)
        return;
    m_gps.map->OnMapClosed();
    SyncMapWindow();
}

void CZRPLAYDlg::OnSpeedMph()
{
    if (m_gps.panel)
        m_gps.panel->OnSpeedMph();
}

void CZRPLAYDlg::OnSpeedKmh()
{
    if (m_gps.panel)
        m_gps.panel->OnSpeedKmh();
}

void CZRPLAYDlg::ClearGpsValues()
{
    if (m_gps.panel)
        m_gps.panel->ClearValues();
}

void CZRPLAYDlg::ReloadGpsTexts()
{
    if (m_gps.panel)
        m_gps.panel->ReloadTexts();
}

void CZRPLAYDlg::OnGSensorInfo(const std::vector<uint8_t>& header)
{
    // A block shorter than the header is ignored, and the previously kept header and size stay in
    // force.
    if (header.size() < sizeof(GSensorHeader))
        return;
    GSensorHeader h;
    // Copied rather than cast, since a byte vector is not a GSensorHeader object that could be
    // read in place.
    std::memcpy(&h, header.data(), sizeof h);
    if (CGSensor* g = GSensor())
        g->SetGSensorInfo(h);
    // Kept whether or not the window exists, so that FeedGSensorCopy can hand the header over
    // later.
    std::memcpy(m_gps.gsensorHeader.data(), header.data(), m_gps.gsensorHeader.size());
    // OnGSensorData cuts its copy to this size, so the header has to arrive before its samples.
    m_gsensorCopy.headerSize = h.size;
}

void CZRPLAYDlg::OnGSensorData(const std::vector<uint8_t>& samples)
{
    // The window gets the whole block, while the kept copy may be shorter.
    if (CGSensor* g = GSensor())
        g->SetGSensorData(samples.data(), samples.size());
    // The copy holds what the header announced, cut to what the block holds.
    const size_t bytes = std::min<size_t>(m_gsensorCopy.headerSize, samples.size());
    // With 600 announced and 500 bytes received, 500 are kept; with 400 announced, the first 400.
    // Each block replaces the last, and an announced size of 0 leaves the copy empty, which makes
    // FeedGSensorCopy do nothing.
    m_gsensorCopy.samples.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(bytes));
}

// Replays the kept header and samples into the G-sensor window in the order the messages bring
// them, then has the graph prepared from them. Without a window or samples nothing is touched.
void CZRPLAYDlg::FeedGSensorCopy()
{
    CGSensor* g = GSensor();
    if (!g || m_gsensorCopy.samples.empty())
        return;
    GSensorHeader h;
    std::memcpy(&h, m_gps.gsensorHeader.data(), sizeof h);
    g->SetGSensorInfo(h);
    g->SetGSensorData(m_gsensorCopy.samples.data(), m_gsensorCopy.samples.size());
    g->PrepareGraph();
}

void CZRPLAYDlg::OnGSensorClosed() { OnGSensor(); }

void CZRPLAYDlg::OnGSensorLengthApply()
{
    if (CGSensor* g = GSensor())
        g->PrepareGraph();
}

void CZRPLAYDlg::OnGSensorPosition(double x, int frame)
{
    if (CGSensor* g = GSensor())
        g->SetGSensorCursor(x, frame);
}

void CZRPLAYDlg::CloseGpsWindowsAtExit()
{
    // Both open states are read and written to the settings before CloseAtExit, so what is saved
    // describes the windows as the user left them. Without a map control the map is saved as not
    // enabled.
    const bool gsensorOpen = m_side.gsensor != nullptr;
    m_settings.WriteOnClose(m_gps.map && m_gps.map->MapEnabledAtExit(), gsensorOpen);
    if (m_gps.map)
        m_gps.map->CloseAtExit();
    m_side.map = nullptr;
}

}  // namespace app
