/*
 * Opens, feeds and closes the single docked map window, and keeps the GPS panel, the layout and
 * the remembered wish for a map in step with it. Commands and messages end in Open or Close; the
 * feeding calls go straight through the MapWindow interface to the browser window. A non-null
 * m_window means open, and the layout holds a bare pointer to its widget, so that pointer is taken
 * back before the window is destroyed. The GPS-info flag lives in the panel and is toggled by each
 * opening, which makes the order and number of openings matter.
 */
#include "app/main/MapWindowControl.h"

#include "app/dialogs/UiMessage.h"
#include "app/layout/CObjLayout.h"
#include "app/layout/ControlIds.h"
#include "app/main/GpsPanel.h"

namespace app {

namespace {

class BrowserMapWindow final : public MapWindow {
public:
    explicit BrowserMapWindow(CGoogleMapDlg* window) : m_window(window) {}
    // The main window may have taken its children already.
    ~BrowserMapWindow() override { delete m_window.data(); }

    QWidget* Widget() override { return m_window; }
    void UpdateMapPosition(const _GpsValEntry& entry, int showInfo) override
    {
        if (m_window)
            m_window->UpdateMapPosition(entry, showInfo);
    }
    void ResetMap() override { Call(&CGoogleMapDlg::ResetMap); }
    void PauseMap() override { Call(&CGoogleMapDlg::PauseMap); }
    void StopMap() override { Call(&CGoogleMapDlg::StopMap); }
    void SetMapMark() override { Call(&CGoogleMapDlg::SetMapMark); }
    void CallPageScript(const QString& name) override
    {
        if (m_window)
            m_window->CallPageScript(name);
    }

private:
    void Call(void (CGoogleMapDlg::*operation)())
    {
        if (m_window)
            (m_window.data()->*operation)();
    }

    // Turns null by itself when Qt deletes the window along with its parent, hence the test before
    // each call.
    QPointer<CGoogleMapDlg> m_window;
};

MapWindowOptions PublicService(int provider)
{
    MapWindowOptions options;
    options.service = MapServiceConfig::Defaults(provider);
    return options;
}

}  // namespace

MapWindowFactory BrowserMapWindows(MapHost& host)
{
    // The host is captured by reference, so it has to outlive the factory and the windows made by
    // it.
    return [&host](QWidget* parent, int mode, int provider, const MapWindowOptions& options) {
        return std::make_unique<BrowserMapWindow>(new CGoogleMapDlg(host, parent, mode, provider, options));
    };
}

MapWindowControl::MapWindowControl(QWidget& dialog, CObjLayout& layout, GpsPanel& panel, MapWindowServices services)
    : m_dialog(dialog), m_layout(layout), m_panel(panel), m_services(std::move(services))
{
    // ServiceAddress and Open call the options without a test, so they must be set from here on.
    if (!m_services.options)
        m_services.options = PublicService;
}

MapWindowControl::~MapWindowControl() { CloseAtExit(); }

// Open toggles the flag stored here. With showInfo 0 it becomes 1, and the map opens if the checks
// pass; with showInfo 1 it becomes 0 and no map opens, though m_wanted stays true.
void MapWindowControl::Start(int mapEnabled, int provider, int showInfo)
{
    m_provider = provider;
    m_wanted = mapEnabled != 0;
    m_panel.SetGpsInfo(showInfo);
    if (mapEnabled)
        ShowMapWindow(kOpen, showInfo);
    // Reads the flag back from the panel, because the opening above may have changed it.
    m_panel.ShowGpsPanel(m_panel.GpsInfo() ? GpsPanel::kShow : GpsPanel::kHide);
}

void MapWindowControl::ShowMapWindow(int show, int mode)
{
    if (show == kOpen)
        Open(mode);
    else
        Close();
}

QUrl MapWindowControl::ServiceAddress() const { return m_services.options(m_provider).service.scriptUrl; }

// The network test comes first because the second one may block for the whole reach time-out. At
// most one message is shown.
bool MapWindowControl::CheckConnection() const
{
    const QUrl service = ServiceAddress();
    if (!m_services.connectivity.IsConnected(service)) {
        ShowUiMessage(kNotConnectedText, platform::NoticeIcon::kWarning);
        return false;
    }
    if (!m_services.connectivity.CanReach(service)) {
        ShowUiMessage(kLinkFailureText, platform::NoticeIcon::kWarning);
        return false;
    }
    return true;
}

void MapWindowControl::Open(int mode)
{
    // Each opening toggles the GPS-info flag: with it set and no map, this
    // command only hides the panel.
    m_panel.SetGpsInfo(m_panel.GpsInfo() ? 0 : 1);
    if (!m_panel.GpsInfo()) {
        m_panel.ShowGpsPanel(GpsPanel::kHide);
        return;
    }
    m_panel.ShowGpsPanel(GpsPanel::kShow);
    // A failed check leaves the flag set and the panel visible, so the next opening clears the
    // flag and hides the panel.
    if (!CheckConnection())
        return;
    if (!m_window) {
        // The browser needs no script limit here: nothing asks before a long script.
        m_window = m_services.factory ? m_services.factory(&m_dialog, mode, m_provider, m_services.options(m_provider))
                                      : nullptr;
        if (!m_window || !m_window->Widget()) {
            m_window.reset();
            return;
        }
        // The layout has to know the widget before it is enabled and placed; showing comes last,
        // so that the window appears in its final position.
        m_layout.SetControl(kIdMapWindow, m_window->Widget());
    }
    m_wanted = true;
    m_layout.SetEnabled(kIdMapWindow, true);
    m_layout.Reposition(true);
    m_window->Widget()->show();
}

// Without a map nothing changes, not even the GPS-info flag.
void MapWindowControl::Close()
{
    if (!m_window)
        return;
    m_panel.SetGpsInfo(0);
    m_window->Widget()->hide();
    m_panel.ShowGpsPanel(GpsPanel::kHide);
    // The reset below destroys the widget, so the layout must let go of it first.
    m_layout.SetControl(kIdMapWindow, nullptr);
    m_window.reset();
    m_layout.SetEnabled(kIdMapWindow, false);
    m_layout.Reposition(true);
}

void MapWindowControl::OnMap()
{
    ShowMapWindow(IsOpen() ? 0 : kOpen, IsOpen() ? 0 : 1);
    // An opening that failed counts as not wanted.
    UserChose();
    if (m_services.updateFileFocus)
        m_services.updateFileFocus();
}

void MapWindowControl::OnMapCancel()
{
    ShowMapWindow(0, 0);
    UserChose();
}

// Relies on an open map: the first call closes it and clears the flag, the second sets the flag
// again and so reaches the checks. From a closed map the pair would open and then close.
void MapWindowControl::OnMapReopen()
{
    OnMap();
    OnMap();
}

void MapWindowControl::SetMapProvider(int provider)
{
    if (provider == m_provider)
        return;
    // Stored before the loop, since the checks and the factory read it. With the map closed, the
    // choice waits for the next opening.
    m_provider = provider;
    if (!IsOpen())
        return;
    // UserChose is not called here, so a map that fails to reopen is still wanted at exit.
    for (const int show : {0, kOpen}) {
        ShowMapWindow(show, show == kOpen ? 1 : 0);
        if (m_services.updateFileFocus)
            m_services.updateFileFocus();
    }
}

void MapWindowControl::OnMapClosed()
{
    // The message is posted, so the map may be gone when it arrives; then m_wanted is left alone.
    if (!IsOpen())
        return;
    ShowMapWindow(0, m_panel.GpsInfo());
    m_layout.Reposition(true);
    UserChose();
}

void MapWindowControl::OnGpsData(const _GpsValEntry& entry)
{
    if (!m_window)
        return;
    // Runs for each GPS value, so only the network is tested; a reach test could stall playback
    // each time. Closing this way leaves m_wanted set, as the user did not ask for it.
    if (!m_services.connectivity.IsConnected(ServiceAddress())) {
        ShowMapWindow(0, 0);
        ShowUiMessage(kNotConnectedText, platform::NoticeIcon::kWarning);
        return;
    }
    m_window->UpdateMapPosition(entry, m_panel.GpsInfo());
}

void MapWindowControl::Reset()
{
    if (m_window)
        m_window->ResetMap();
}

void MapWindowControl::Pause()
{
    if (m_window)
        m_window->PauseMap();
}

void MapWindowControl::Stop()
{
    if (!m_window)
        return;
    m_window->ResetMap();
    m_window->StopMap();
}

void MapWindowControl::SetMark()
{
    if (m_window)
        m_window->SetMapMark();
}

void MapWindowControl::Createline()
{
    if (m_window)
        m_window->CallPageScript(QStringLiteral("Createline"));
}

void MapWindowControl::Redraw()
{
    if (m_window && m_window->Widget())
        m_window->Widget()->update();
}

// The panel and the flag stay as they are and nothing is placed again. m_wanted is kept too, so
// MapEnabledAtExit gives the same answer afterwards. A second call, such as the destructor's, does
// nothing.
void MapWindowControl::CloseAtExit()
{
    if (!m_window)
        return;
    m_layout.SetControl(kIdMapWindow, nullptr);
    m_window.reset();
}

}  // namespace app
