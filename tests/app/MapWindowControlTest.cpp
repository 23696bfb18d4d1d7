// The main window's map management over a stand-in map window (no browser):
// the connectivity checks before an opening and with every GPS value, the
// GPS-info flag's toggle, set-up, the provider choice, closing, docking, and
// what the closing writes as the map's enabled state.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GpsPanelWindowSupport.h"
#include "app/main/MapWindowControl.h"
#include "support/RecordingNotifier.h"
#include "strings/UiLanguage.h"

namespace {

using app::GpsPanel;
using app::MapWindowControl;

// What the stand-in windows were asked.
struct MapLog {
    int made = 0;
    int lastProvider = -1;
    std::vector<_GpsValEntry> positions;
    std::vector<int> showInfos;
    std::vector<std::string> calls;  // reset, pause, stop, mark and the page functions
    int Resets() const { return int(std::count(calls.begin(), calls.end(), "reset")); }
};

// Records each request in a log that outlives it, so a test can still read what was asked after
// the control has destroyed the window.
class StandInMap final : public app::MapWindow {
public:
    StandInMap(QWidget* parent, MapLog& log) : m_widget(new QWidget(parent, Qt::Window)), m_log(log)
    {
        m_widget->resize(300, 300);
    }
    // The parent may delete the widget first. The QPointer is then null and the delete does
    // nothing, so there is no double deletion.
    ~StandInMap() override { delete m_widget.data(); }
    QWidget* Widget() override { return m_widget; }
    void UpdateMapPosition(const _GpsValEntry& entry, int showInfo) override
    {
        // Stored by value, because the caller's entry need not live beyond the call.
        m_log.positions.push_back(entry);
        m_log.showInfos.push_back(showInfo);
    }
    void ResetMap() override { m_log.calls.push_back("reset"); }
    void PauseMap() override { m_log.calls.push_back("pause"); }
    void StopMap() override { m_log.calls.push_back("stop"); }
    void SetMapMark() override { m_log.calls.push_back("mark"); }
    void CallPageScript(const QString& name) override { m_log.calls.push_back(name.toStdString()); }

private:
    QPointer<QWidget> m_widget;
    MapLog& m_log;
};

class MapWindowControlTest : public testing::Test {
protected:
    // The expected message texts below are those of language 1033, so it is set before the first
    // test of the suite.
    static void SetUpTestSuite() { SetUiLanguage(1033); }

    MapWindowControlTest()
    {
        app::MapWindowServices services;
        services.factory = [this](QWidget* parent, int, int provider, const app::MapWindowOptions&) {
            ++log.made;
            log.lastProvider = provider;
            return std::make_unique<StandInMap>(parent, log);
        };
        // Both answers are read through this at the time of the check, so a test can cut the
        // network or the host between two calls.
        services.connectivity = app::MapConnectivity([this] { return network; },
                                                     [this](const QString& host, uint16_t, std::chrono::milliseconds) {
                                                         reachedHosts.push_back(host);
                                                         return reachable;
                                                     });
        services.updateFileFocus = [this] { ++focusUpdates; };
        control = std::make_unique<MapWindowControl>(window.dialog, window.layout, *window.panel, std::move(services));
    }

    GpsPanel& Panel() { return *window.panel; }
    // Null while no map is open, which the tests use to see that the layout has let go of the
    // window.
    QWidget* MapWidget() { return window.layout.Control(app::kIdMapWindow); }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const auto& box : notifier.Boxes()) {
            // Checked here so that each test reading the messages also confirms that they were
            // shown as warnings.
            EXPECT_EQ(box.icon, platform::NoticeIcon::kWarning);
            out.push_back(box.text);
        }
        return out;
    }

    zrtest::PanelWindow window{false};
    zrtest::RecordingNotifier notifier;
    MapLog log;
    bool network = true;
    bool reachable = true;
    std::vector<QString> reachedHosts;
    int focusUpdates = 0;
    // Declared last and so destroyed first: the window, the log and the flags its callbacks use
    // are still alive while it closes the map.
    std::unique_ptr<MapWindowControl> control;
};

// The two failures have their own texts: this one when there is no network, the next when the
// network is up but the service's host does not answer.
const std::string kNotConnected = "GPS error: Network is not connected!!";
const std::string kLinkFailure = "Google map link failure";

// Each map command toggles the GPS-info flag, and only the turn that sets it tries to open the
// map. After a failed attempt the flag stays set, so one command is spent on hiding the panel
// before the next try.
TEST_F(MapWindowControlTest, OfflineTheMapDoesNotOpenAndTheMessageSaysSo)
{
    control->Start(0, app::kMapProviderWorld, 0);
    network = false;
    control->OnMap();
    EXPECT_FALSE(control->IsOpen());
    EXPECT_EQ(log.made, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{kNotConnected});
    EXPECT_TRUE(reachedHosts.empty()) << "no connect tried without a network";
    EXPECT_EQ(Panel().PanelShown(), GpsPanel::kShow) << "the panel stays shown";
    EXPECT_NE(Panel().GpsInfo(), 0);
    EXPECT_EQ(focusUpdates, 1);

    // The next command only hides the panel; the one after tries again.
    control->OnMap();
    EXPECT_EQ(Panel().PanelShown(), GpsPanel::kHide);
    EXPECT_EQ(Panel().GpsInfo(), 0);
    // Still one message, so the hiding command ran no check although the network was down.
    EXPECT_EQ(Messages().size(), 1u);
    network = true;
    reachable = false;
    control->OnMap();
    EXPECT_FALSE(control->IsOpen());
    EXPECT_EQ(Messages(), (std::vector<std::string>{kNotConnected, kLinkFailure}));
    // One connect over three commands: the first stopped at the missing network and the second
    // only hid the panel.
    ASSERT_EQ(reachedHosts.size(), 1u);
    EXPECT_EQ(reachedHosts[0], "maps.googleapis.com");

    // This command clears the flag left by the failed attempt. Without it, the one after would
    // hide the panel instead of opening the map.
    control->OnMap();
    reachable = true;
    control->OnMap();
    ASSERT_TRUE(control->IsOpen());
    EXPECT_EQ(log.made, 1);
    EXPECT_EQ(MapWidget(), control->Window()->Widget());
    EXPECT_TRUE(window.layout.IsEnabled(app::kIdMapWindow));
    EXPECT_TRUE(MapWidget()->isVisible());
    EXPECT_EQ(Panel().PanelShown(), GpsPanel::kShow);
}

TEST_F(MapWindowControlTest, OpenMapFollowsEveryValueUntilTheNetworkGoes)
{
    control->Start(1, app::kMapProviderWorld, 0);
    ASSERT_TRUE(control->IsOpen());
    // The two entries differ in frame and in the valid mark but carry the same coordinates, so the
    // map and the panel can be seen to treat a lost fix differently.
    const _GpsValEntry fix{30, 1, 25.0519, 121.5284, 40, 30};
    const _GpsValEntry lost{60, 0, 25.0519, 121.5284, 40, 30};
    // The panel and the map control are fed separately, the panel first; the control does not pass
    // the value on to the panel for this test.
    for (const _GpsValEntry& e : {fix, lost}) {
        Panel().OnGpsData(e);
        control->OnGpsData(e);
    }
    ASSERT_EQ(log.positions.size(), 2u);
    EXPECT_EQ(double(log.positions[1].latitude), 25.0519) << "the map gets the entry as it came";
    EXPECT_EQ(int(log.positions[1].valid), 0);
    EXPECT_NE(log.showInfos[0], 0);
    EXPECT_EQ(Panel().Latitude().GetText(), "-") << "while the panel reads no position";

    // The route starts again; the panel keeps its values.
    control->Reset();
    EXPECT_EQ(log.Resets(), 1);
    EXPECT_EQ(Panel().Speed().GetText(), "    -    ");

    network = false;
    // The network is checked before the value is handed on: the map closes, the count of positions
    // stays at 2 and one message appears.
    control->OnGpsData(fix);
    EXPECT_FALSE(control->IsOpen());
    EXPECT_EQ(log.positions.size(), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{kNotConnected});
    EXPECT_EQ(MapWidget(), nullptr);
    EXPECT_FALSE(window.layout.IsEnabled(app::kIdMapWindow));
    EXPECT_EQ(Panel().PanelShown(), GpsPanel::kHide);
    control->OnGpsData(fix);  // closed: nothing more
    control->Reset();
    // Neither call reaches a window or raises a second message, so values may keep arriving after
    // the map is gone.
    EXPECT_EQ(log.Resets(), 1);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(MapWindowControlTest, ThePlayStatesReachAnOpenMapOnly)
{
    control->Start(0, app::kMapProviderWorld, 0);
    // The same six calls are made with the map closed and then open, so only the open state can
    // explain the difference.
    const auto tell = [this] {
        control->Reset();
        control->Pause();
        control->Stop();
        control->SetMark();
        control->Createline();
        control->Redraw();
    };
    tell();
    EXPECT_TRUE(log.calls.empty()) << "closed: nothing to tell";
    control->OnMap();
    ASSERT_TRUE(control->IsOpen());
    tell();
    // Six calls leave six entries, but not one each. A second reset stands between pause and stop,
    // and Createline and Redraw together leave a single page call.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"reset", "pause", "reset", "stop", "mark", "Createline"}));
}

// The two settings given to Start, followed by what must hold right after it.
struct StartCase {
    int mapEnabled;
    int showInfo;
    bool mapOpen;
    bool panelShown;
    bool enabledAtExit;
};

TEST_F(MapWindowControlTest, SetUpByTheEnabledAndShowInfoSettings)
{
    // With the map enabled, set-up toggles the show-info flag: 0 becomes set and the map opens,
    // while 1 or 5 becomes clear and nothing opens. With the map disabled the flag is taken as it
    // stands and only the panel follows it. The exit state matches the enabled setting in each
    // row.
    const StartCase cases[] = {
        {1, 0, true, true, true},   {1, 1, false, false, true},  // no map opened, yet the user never closed it
        {0, 1, false, true, false}, {0, 0, false, false, false}, {1, 5, false, false, true},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.mapEnabled << " ShowInfo " << c.showInfo);
        // A fresh window, log and control for each row, since the flag and the exit state would
        // otherwise carry over from the row before.
        zrtest::PanelWindow w(false);
        MapLog l;
        app::MapWindowServices s;
        s.factory = [&l](QWidget* parent, int, int, const app::MapWindowOptions&) {
            ++l.made;
            return std::make_unique<StandInMap>(parent, l);
        };
        // Both checks pass, so a map that stays closed is explained by the settings alone.
        s.connectivity = app::MapConnectivity([] { return true; }, [](auto&&...) { return true; });
        MapWindowControl m(w.dialog, w.layout, *w.panel, std::move(s));
        m.Start(c.mapEnabled, app::kMapProviderWorld, c.showInfo);
        EXPECT_EQ(m.IsOpen(), c.mapOpen);
        EXPECT_EQ(w.panel->PanelShown() != 0, c.panelShown);
        EXPECT_EQ(w.panel->GpsInfo() != 0, c.panelShown);
        EXPECT_EQ(m.MapEnabledAtExit(), c.enabledAtExit);
    }
}

TEST_F(MapWindowControlTest, OnlyTheUsersCloseWritesTheMapAsDisabled)
{
    // Enabled with the flag at 1: the toggle at set-up clears it, so no map opens although the
    // setting stays enabled.
    control->Start(1, app::kMapProviderWorld, 1);
    ASSERT_FALSE(control->IsOpen());
    EXPECT_TRUE(control->MapEnabledAtExit());
    control->OnMap();
    ASSERT_TRUE(control->IsOpen()) << "the flag toggled at set-up: the first command opens";
    EXPECT_TRUE(control->MapEnabledAtExit());
    control->OnMapClosed();  // the close box
    EXPECT_FALSE(control->IsOpen());
    // Having no map open is not what counts, since the exit state was true above with none open.
    // The user's close is what turns it off.
    EXPECT_FALSE(control->MapEnabledAtExit());

    control->OnMap();
    ASSERT_TRUE(control->IsOpen());
    network = false;
    // An empty entry is enough, because the network check closes the map before the value is used.
    control->OnGpsData(_GpsValEntry{});  // lost on the way, not closed by the user
    EXPECT_FALSE(control->IsOpen());
    // The opening just before has set the state back to enabled, and losing the network leaves it
    // so.
    EXPECT_TRUE(control->MapEnabledAtExit());
    network = true;
    // One command is enough here: closing on a lost network also clears the flag, unlike an
    // opening that failed.
    control->OnMap();
    ASSERT_TRUE(control->IsOpen());
    // The second way a user closes the map; it writes the same disabled state as the close box.
    control->OnMapCancel();
    EXPECT_FALSE(control->IsOpen());
    EXPECT_FALSE(control->MapEnabledAtExit());
}

TEST_F(MapWindowControlTest, ProviderChangeReopensAnOpenMapOnTheOtherPage)
{
    control->Start(0, app::kMapProviderWorld, 0);
    // With the map closed no window is made. The choice takes effect at the next opening, for the
    // page and for the host that is checked.
    control->SetMapProvider(app::kMapProviderChina);
    EXPECT_EQ(log.made, 0) << "closed: only stored";
    EXPECT_EQ(control->Provider(), app::kMapProviderChina);
    control->OnMap();
    ASSERT_TRUE(control->IsOpen());
    EXPECT_EQ(log.lastProvider, app::kMapProviderChina);
    EXPECT_EQ(reachedHosts.back(), "api.map.baidu.com") << "the check asks the chosen provider's host";

    // Taken as a baseline, since the opening above has already counted updates of its own.
    const int focus = focusUpdates;
    control->SetMapProvider(app::kMapProviderChina);
    EXPECT_EQ(log.made, 1) << "the same provider does nothing";
    EXPECT_EQ(focusUpdates, focus);
    control->SetMapProvider(app::kMapProviderWorld);
    ASSERT_TRUE(control->IsOpen());
    // The provider is fixed when a window is made, so the change needs a second window and not an
    // update of the first.
    EXPECT_EQ(log.made, 2);
    EXPECT_EQ(log.lastProvider, app::kMapProviderWorld);
    // Reopening counts two focus updates, where choosing the same provider counted none.
    EXPECT_EQ(focusUpdates, focus + 2);
    EXPECT_EQ(reachedHosts.back(), "maps.googleapis.com");
    EXPECT_EQ(Panel().PanelShown(), GpsPanel::kShow);
}

TEST_F(MapWindowControlTest, DockToggleFloatsAndDocksExceptAtTheLargestSize)
{
    // Asked before Start, when the layout holds no map window; the call must simply return.
    window.layout.ToggleDock(app::kIdMapWindow);  // no window: nothing
    control->Start(1, app::kMapProviderWorld, 0);
    ASSERT_TRUE(control->IsOpen());
    QWidget* map = MapWidget();
    // Read from the window, not assumed, so the test holds whichever way the map starts. Two
    // toggles must then lead back to this state.
    const bool docked = !map->isWindow();
    window.layout.ToggleDock(app::kIdMapWindow);
    EXPECT_EQ(map->isWindow(), docked);
    window.layout.ToggleDock(app::kIdMapWindow);
    EXPECT_EQ(map->isWindow(), !docked);
    // The number is not the map's, so the map must keep its place.
    window.layout.ToggleDock(999);  // another window: nothing
    EXPECT_EQ(map->isWindow(), !docked);

    ASSERT_TRUE(window.layout.OnViewSizeChange(0));
    // Read again after the size change, which may itself have moved the map. At size 0 a toggle
    // must leave the window as it is now.
    const bool atZero = map->isWindow();
    window.layout.ToggleDock(app::kIdMapWindow);
    EXPECT_EQ(map->isWindow(), atZero);
}

}  // namespace
