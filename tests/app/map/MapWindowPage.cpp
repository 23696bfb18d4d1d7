// The map window with its real pages in Qt WebEngine and a stand-in map
// service on a local HTTP server: what the pages draw follows the positions
// the window writes, and the page reaches nothing but the service and our own
// pages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEngineView>

#include <cmath>
#include <memory>

#include "app/map/CGoogleMapDlg.h"
#include "app/map/MapRequestInterceptor.h"
#include "app/map/MapScheme.h"
#include "app/map/MapWebPage.h"
#include "map/MapStandInServer.h"
#include "map/MapTestHost.h"
#include "platform/OwnerMessages.h"

namespace {

using app::CGoogleMapDlg;
using zrtest::GpsPoint;

// The limit of a single wait in milliseconds; a wait ends as soon as its condition holds.
constexpr int kWaitMs = 15000;

// A file that cannot be opened gives an empty body, which the server still serves with status 200.
QByteArray StandIn(const char* file)
{
    QFile script(QStringLiteral(ZRPLAY_MAP_STANDIN_DIR "/") + file);
    return script.open(QIODevice::ReadOnly) ? script.readAll() : QByteArray();
}

// Makes the asynchronous runJavaScript look like a plain call by running the event loop until the
// answer arrives. After a timeout the value is an invalid QVariant, which reads as false or as an
// empty string, so polling callers simply try again.
QVariant RunScript(QWebEnginePage& page, const QString& script)
{
    struct Answer {
        bool done = false;
        QVariant value;
    };
    // Shared with the callback, which may run after the wait has timed out and this function has
    // returned.
    auto answer = std::make_shared<Answer>();
    page.runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
    });
    QTest::qWaitFor([&] { return answer->done; }, kWaitMs);
    return answer->value;
}

QJsonArray At(double lat, double lng) { return QJsonArray{lat, lng}; }

// A logged place within a micro-degree of (lat, lng).
bool Near(const QJsonValue& at, double lat, double lng)
{
    // A missing or null place becomes an empty array and fails the size check, so callers need not
    // test for it first.
    const QJsonArray pair = at.toArray();
    return pair.size() == 2 && std::abs(pair[0].toDouble() - lat) < 1e-6 && std::abs(pair[1].toDouble() - lng) < 1e-6;
}

class MapWindowPage : public testing::Test {
protected:
    MapWindowPage()
    {
        // The paths carry no query: the server cuts it off before the lookup, so "/api?v=3.0"
        // finds "/api".
        server.Serve("/maps/api/js", StandIn("google-standin.js"));
        server.Serve("/api", StandIn("baidu-standin.js"));
        host.rows = {{0, 1800}, {0, 1800}};
        // The lists are keyed from 0 while currentClip counts from 1, so currentClip 1 plays
        // gps[0]. In the group's count the second recording starts at 1800, which puts the five
        // points at frames 0, 600, 1200, 1800 and 2400.
        host.gps[0] = {GpsPoint(0, 22.500, 113.900), GpsPoint(600, 22.501, 113.901), GpsPoint(1200, 22.502, 113.9015)};
        host.gps[1] = {GpsPoint(0, 22.503, 113.903), GpsPoint(600, 22.504, 113.9035)};
        host.currentClip = 1;
    }

    std::unique_ptr<CGoogleMapDlg> Open(int provider, const QString& key = QStringLiteral("test-key"))
    {
        app::MapWindowOptions options;
        options.service = app::MapServiceConfig::Defaults(provider);
        options.service.scriptUrl =
            server.Address(provider == app::kMapProviderChina ? "/api?v=3.0" : "/maps/api/js?v=3");
        options.service.key = key;
        options.service.extraHosts.clear();
        auto window = std::make_unique<CGoogleMapDlg>(host, nullptr, 1, provider, options);
        window->resize(480, 320);
        window->show();
        return window;
    }

    bool WaitForMap(CGoogleMapDlg& window)
    {
        // The typeof check comes first because reading an undeclared name throws in JavaScript.
        // Each poll is a RunScript with a wait of its own, so a page that does not answer can
        // stretch the total beyond kWaitMs.
        return QTest::qWaitFor(
            [&] { return RunScript(window.Page(), "typeof map !== 'undefined' && map !== null").toBool(); }, kWaitMs);
    }

    static QJsonArray Log(CGoogleMapDlg& window)
    {
        const QString text = RunScript(window.Page(), "JSON.stringify(window.standInLog || [])").toString();
        return QJsonDocument::fromJson(text.toUtf8()).array();
    }

    // The logged calls named `call` (and, for lines, of `colour`).
    static std::vector<QJsonObject> Calls(CGoogleMapDlg& window, const QString& call, const QString& colour = {})
    {
        // The calls keep the order of the log: the first entry is the oldest and back() the
        // latest. Tests that read the first use at(0), which throws instead of reading past an
        // empty vector.
        std::vector<QJsonObject> out;
        for (const QJsonValue& entry : Log(window)) {
            const QJsonObject object = entry.toObject();
            if (object["call"].toString() == call && (colour.isEmpty() || object["color"].toString() == colour))
                out.push_back(object);
        }
        return out;
    }

    // The log grows for the whole life of the page, so `count` is a total since loading and not
    // the number of new calls. That is why the counts rise from step to step within a test.
    static bool WaitForCalls(CGoogleMapDlg& window, const QString& call, size_t count, const QString& colour = {})
    {
        return QTest::qWaitFor([&] { return Calls(window, call, colour).size() >= count; }, kWaitMs);
    }

    static QJsonValue MarkerPlace(CGoogleMapDlg& window)
    {
        // Keeps the last place logged, whether the marker was created there or moved there.
        // Without a marker it stays null, which toArray() turns into an empty array.
        QJsonValue at;
        for (const QJsonValue& entry : Log(window)) {
            const QString call = entry.toObject()["call"].toString();
            if (call == "Marker" || call == "Marker.setPosition")
                at = entry.toObject()["at"];
        }
        return at;
    }

    // Lives on the test's own thread, so it answers only while an event loop runs, as it does
    // inside the waits.
    zrtest::MapStandInServer server;
    // The window works on this object by reference. Windows are locals of the tests and so are
    // destroyed before the fixture.
    zrtest::MapTestHost host;
};

TEST_F(MapWindowPage, WorldPageDrawsTheRouteAndFollowsThePositions)
{
    ASSERT_TRUE(server.Listening());
    auto window = Open(app::kMapProviderWorld);
    ASSERT_TRUE(WaitForMap(*window));
    const QJsonObject map = Calls(*window, "Map").at(0);
    EXPECT_EQ(map["center"].toArray(), At(25.051871, 121.528403));
    EXPECT_EQ(map["zoom"].toInt(), 16);
    EXPECT_TRUE(map["streetViewControl"].toBool());
    const QJsonObject load = Calls(*window, "load").at(0);
    EXPECT_EQ(load["key"].toString(), "test-key");
    EXPECT_EQ(load["callback"].toString(), "zrMapReady");

    // The first position builds the route; until then its frame in the group
    // is unknown (0), and the marker goes to the route's second point.
    window->UpdateMapPosition(GpsPoint(0, 22.5001, 113.9), 0);
    // Calls the page's own function directly, so the step does not depend on when the page would
    // next look at the position.
    RunScript(window->Page(), "show()");
    ASSERT_TRUE(WaitForCalls(*window, "Polyline", 1, "#0000FF"));
    EXPECT_EQ(Calls(*window, "Polyline", "#0000FF").back()["path"].toArray().size(), 2);
    EXPECT_EQ(Calls(*window, "panTo").back()["at"].toArray(), At(22.501, 113.901));

    // Frame 600 of the first recording: travelled up to the first point past it.
    window->UpdateMapPosition(GpsPoint(600, 22.5011, 113.9012), 0);
    RunScript(window->Page(), "show()");
    ASSERT_TRUE(WaitForCalls(*window, "Polyline", 2, "#0000FF"));
    // Red is the whole route, blue the part travelled. The red path joins both recordings of the
    // group, three points and two.
    const QJsonObject route = Calls(*window, "Polyline", "#FF0000").at(0);
    EXPECT_EQ(route["path"].toArray(), (QJsonArray{At(22.500, 113.900), At(22.501, 113.901), At(22.502, 113.9015),
                                                   At(22.503, 113.903), At(22.504, 113.9035)}));
    EXPECT_EQ(route["opacity"].toDouble(), 0.5);
    EXPECT_EQ(route["weight"].toInt(), 4);
    // The points at 0 and 600 are reached and 1200 is the first one past frame 600, which makes
    // three.
    EXPECT_EQ(Calls(*window, "Polyline", "#0000FF").back()["path"].toArray().size(), 3);
    EXPECT_EQ(Calls(*window, "panTo").back()["at"].toArray(), At(22.5011, 113.9012));
    EXPECT_EQ(MarkerPlace(*window).toArray(), At(22.5011, 113.9012));
    QTest::qWait(300);  // a grab right after a script change can miss the frame
    QDir().mkpath(ZRPLAY_SHOT_DIR);
    window->grab().save(ZRPLAY_SHOT_DIR "/map-world.png");

    // Frame 300 of the second recording is frame 2100 of the group.
    host.currentClip = 2;
    window->UpdateMapPosition(GpsPoint(300, 22.5035, 113.9032), 0);
    RunScript(window->Page(), "show()");
    ASSERT_TRUE(WaitForCalls(*window, "Polyline", 3, "#0000FF"));
    // Frame 2100 lies between the points at 1800 and 2400, so the path includes 2400 and has all
    // five.
    EXPECT_EQ(Calls(*window, "Polyline", "#0000FF").back()["path"].toArray().size(), 5);
    EXPECT_EQ(Calls(*window, "panTo").back()["at"].toArray(), At(22.5035, 113.9032));
    EXPECT_EQ(MarkerPlace(*window).toArray(), At(22.5035, 113.9032));

    // Paused: the page leaves the map where it is.
    const size_t pans = Calls(*window, "panTo").size();
    window->PauseMap();
    window->UpdateMapPosition(GpsPoint(600, 22.504, 113.9), 0);
    window->PauseMap();
    RunScript(window->Page(), "show()");
    EXPECT_EQ(Calls(*window, "panTo").size(), pans);

    // The window has the route rebuilt from the group as it is now.
    host.gps[1] = {GpsPoint(0, 22.513, 113.9)};
    window->CallPageScript("Createline");
    window->CallPageScript("alert('not a name')");
    ASSERT_TRUE(WaitForCalls(*window, "Polyline", 2, "#FF0000"));
    EXPECT_EQ(Calls(*window, "Polyline", "#FF0000").back()["path"].toArray().size(), 4);
    EXPECT_TRUE(window->Filter().Blocked().isEmpty());
}

TEST_F(MapWindowPage, ChinaPageMovesTheMarkerToTheConvertedPosition)
{
    auto window = Open(app::kMapProviderChina);
    ASSERT_TRUE(WaitForMap(*window));
    const QJsonObject centre = Calls(*window, "centerAndZoom").at(0);
    EXPECT_EQ(centre["at"].toArray(), At(22.541327324575, 113.93383441936));
    EXPECT_EQ(centre["zoom"].toInt(), 15);
    EXPECT_EQ(Calls(*window, "addControl").size(), 2u);
    EXPECT_EQ(Calls(*window, "enableScrollWheelZoom").size(), 1u);
    EXPECT_EQ(Calls(*window, "load").at(0)["key"].toString(), "test-key");

    for (const double lat : {22.5, 22.6}) {
        window->UpdateMapPosition(GpsPoint(10, lat, 113.9), 0);
        RunScript(window->Page(), "show()");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The place has to be part of the condition: in the second round the count is
                // already met by the first round's pan. Near allows for rounding, as the sum is
                // formed once here and once in the script.
                return Calls(*window, "panTo").size() >= 1 &&
                       Near(Calls(*window, "panTo").back()["at"], lat + 0.001, 113.901);
            },
            kWaitMs))
            << QJsonDocument(Log(*window)).toJson().toStdString();
        const QJsonObject translate = Calls(*window, "translate").back();
        EXPECT_EQ(translate["points"].toArray(), QJsonArray{At(lat, 113.9)});
        EXPECT_EQ(translate["from"].toInt(), 1);
        EXPECT_EQ(translate["to"].toInt(), 5);
        EXPECT_TRUE(Near(MarkerPlace(*window), lat + 0.001, 113.901));
    }
}

TEST_F(MapWindowPage, OnlyTheServicesOriginIsReached)
{
    zrtest::MapStandInServer other;
    auto window = Open(app::kMapProviderWorld);
    ASSERT_TRUE(WaitForMap(*window));
    // Same machine and same port under another host name: the filter has to compare the name in
    // the address, not where it leads.
    const QString sameHostOtherName = server.Address("/by-name").toString().replace("127.0.0.1", "localhost");
    RunScript(window->Page(), QStringLiteral("fetch('%1').catch(function () {});"
                                             "fetch('%2').catch(function () {});"
                                             "new Image().src = '%3';"
                                             "fetch('%4').catch(function () {});")
                                  .arg(other.Address("/other-port").toString(), "https://example.com/elsewhere",
                                       sameHostOtherName, server.Address("/allowed").toString()));
    // The permitted request is issued last, and its arrival shows that the script ran to its end.
    // The pause after it gives the other requests time to arrive if they were let through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.WasAskedFor("/allowed"); }, kWaitMs));
    QTest::qWait(500);
    EXPECT_TRUE(other.Requests().isEmpty());
    EXPECT_FALSE(server.WasAskedFor("/by-name"));
    const QList<QUrl> blocked = window->Filter().Blocked();
    EXPECT_TRUE(blocked.contains(other.Address("/other-port")));
    EXPECT_TRUE(blocked.contains(QUrl("https://example.com/elsewhere")));
    EXPECT_TRUE(blocked.contains(QUrl(sameHostOtherName)));
}

TEST_F(MapWindowPage, ThePageCannotNavigateAway)
{
    auto window = Open(app::kMapProviderWorld);
    ASSERT_TRUE(WaitForMap(*window));
    // The assignment only schedules the navigation and the script returns at once, hence the pause
    // before the result is judged.
    RunScript(window->Page(), QStringLiteral("location.href = '%1';").arg(server.Address("/elsewhere").toString()));
    EXPECT_FALSE(RunScript(window->Page(), "window.open('about:blank') !== null").toBool());
    QTest::qWait(500);
    // Navigation started from C++ is refused like that from a script; load() and setHtml() cover
    // this side.
    window->Page().load(server.Address("/typed"));
    QTest::qWait(500);
    window->Page().setHtml("<p>other content</p>");
    QTest::qWait(500);
    EXPECT_TRUE(app::MapScheme::IsOwn(window->Page().url())) << window->Page().url().toString().toStdString();
    EXPECT_FALSE(server.WasAskedFor("/elsewhere"));
    EXPECT_FALSE(server.WasAskedFor("/typed"));
    EXPECT_GE(window->Page().Refused().size(), 3);
    EXPECT_TRUE(WaitForMap(*window));  // still our page, still the same map

    // After all the attempts a position update must still find its page, and not make the window
    // ask the host to reopen it.
    window->UpdateMapPosition(GpsPoint(600, 22.501, 113.9), 0);
    QTest::qWait(50);
    EXPECT_EQ(host.reopenRequests, 0);
}

TEST_F(MapWindowPage, CallbacksAnswerEmptyWithoutAClipTable)
{
    // Set before the window opens, so the page never sees a clip table.
    host.tablePresent = false;
    auto window = Open(app::kMapProviderWorld);
    ASSERT_TRUE(WaitForMap(*window));
    RunScript(window->Page(),
              "mapExternal.JS2C_GetGPSData(function (d) { window.answerGps = JSON.stringify(d); });"
              "mapExternal.JS2C_GetrecMidindx(function (t) { window.answerMid = t; });"
              "mapExternal.JS2C_GetDataList(function (l) { window.answerList = l.join(' '); });");
    // The answers arrive asynchronously, so the test waits for the one requested last before it
    // reads all three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RunScript(window->Page(), "window.answerList !== undefined").toBool(); },
                                kWaitMs));
    EXPECT_EQ(RunScript(window->Page(), "window.answerGps").toString(), "[]");
    EXPECT_EQ(RunScript(window->Page(), "window.answerMid").toString(), "");
    EXPECT_EQ(RunScript(window->Page(), "window.answerList").toString(), "hello world");
    // The GPS answer is empty without the host having been asked for a list.
    EXPECT_EQ(host.gpsReads, 0);

    // Without a route the marker still follows.
    window->UpdateMapPosition(GpsPoint(600, 22.501, 113.9), 0);
    RunScript(window->Page(), "show()");
    ASSERT_TRUE(WaitForCalls(*window, "panTo", 1));
    // The pan goes to the position itself; with a route, the first update goes to the route's
    // second point instead.
    EXPECT_EQ(Calls(*window, "panTo").back()["at"].toArray(), At(22.501, 113.9));
    EXPECT_TRUE(Calls(*window, "Polyline", "#FF0000").empty());
}

TEST_F(MapWindowPage, MissingKeySaysWhatIsMissing)
{
    auto window = Open(app::kMapProviderWorld, QString());
    QString text;
    // Until the element exists the script fails and the text stays empty, so this also waits for
    // the page to load.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            text = RunScript(window->Page(), "document.getElementById('map_missing').textContent").toString();
            return !text.isEmpty();
        },
        kWaitMs));
    EXPECT_TRUE(text.contains("[GoogleMap] Key")) << text.toStdString();
    // Without a key the service's script is not even requested.
    EXPECT_FALSE(server.WasAskedFor("/maps/api/js"));
    QTest::qWait(300);
    QDir().mkpath(ZRPLAY_SHOT_DIR);
    window->grab().save(ZRPLAY_SHOT_DIR "/map-missing-key.png");
}

TEST_F(MapWindowPage, WindowMessagesGoToTheHost)
{
    // No wait for the map: these messages come from the window and do not depend on the page.
    auto window = Open(app::kMapProviderWorld);
    QTest::mouseDClick(window.get(), Qt::LeftButton);
    window->close();
    EXPECT_TRUE(window->isVisible());  // the host closes the window, not the close box
    window->reject();
    EXPECT_EQ(host.closeRequests, 0);  // asked from the event loop
    QTest::qWait(10);
    // close() and reject() together lead to a single request.
    EXPECT_EQ(host.closeRequests, 1);
    const auto entries = host.owner.Entries();
    // Only the first and the last entry are checked, so other messages may lie between them.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].event.message, WM_MAP_DBLCLK);
    EXPECT_EQ(entries[0].event.wParam, uintptr_t{165});
    EXPECT_FALSE(entries[0].sent);
    EXPECT_EQ(entries.back().event.message, WM_MAP_CLOSED);
    EXPECT_EQ(entries.back().event.wParam, uintptr_t{0});
}

// The view covers the window: a double-click in the page docks or floats it too.
TEST_F(MapWindowPage, ADoubleClickOnThePageCountsAsOneOnTheWindow)
{
    auto window = Open(app::kMapProviderWorld);
    ASSERT_TRUE(WaitForMap(*window));
    // The view hands its input to an inner widget, its focus proxy, and a real click lands there.
    // Clicking the view object itself would bypass that path.
    QWidget* page = window->View().focusProxy();
    ASSERT_NE(page, nullptr);
    QTest::mouseDClick(page, Qt::LeftButton, {}, page->rect().center());
    const auto entries = host.owner.Entries();
    // Exactly one entry: the click must not be reported once for the page and again for the
    // window.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].event.message, WM_MAP_DBLCLK);
    EXPECT_EQ(entries[0].event.wParam, uintptr_t{165});
}

}  // namespace
