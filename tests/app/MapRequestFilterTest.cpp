// What the map window lets its page reach, and what its channel object answers
// when the page is not one of ours.
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "app/map/MapExternal.h"
#include "app/map/MapRequestInterceptor.h"
#include "app/map/MapScheme.h"
#include "app/map/MapState.h"
#include "map/MapTestHost.h"

namespace {

TEST(MapRequestFilter, OnlyOurPagesTheScriptsOriginAndTheListedHosts)
{
    app::MapServiceConfig service = app::MapServiceConfig::Defaults(app::kMapProviderWorld);
    // The rows below change one part of this origin at a time. Port 8124, the https scheme and the
    // name localhost are each refused, while another path or query on the same origin passes.
    service.scriptUrl = QUrl("http://127.0.0.1:8123/maps/api/js?v=3");
    // A listed host is a bare name, and the rows show it let through over https but not over http.
    // The match is on the whole name: a longer host that merely contains it is refused.
    service.extraHosts = {"maps.gstatic.com"};
    const app::MapRequestInterceptor filter(service);
    const struct {
        const char* url;
        bool allowed;
    } rows[] = {
        {"zrmap://pages/google.html", true},
        {"zrmap://pages/config.js", true},
        {"zrmap://elsewhere/google.html", false},
        {"http://127.0.0.1:8123/maps/api/js?key=k", true},
        {"http://127.0.0.1:8123/maps/vt?pb=1", true},
        {"http://127.0.0.1:8124/maps/api/js", false},
        {"https://127.0.0.1:8123/maps/api/js", false},
        {"http://localhost:8123/maps/api/js", false},
        {"https://maps.gstatic.com/mapfiles/marker.png", true},
        {"http://maps.gstatic.com/mapfiles/marker.png", false},
        {"https://evil.maps.gstatic.com.example/x", false},
        {"https://example.com/", false},
        {"file:///etc/passwd", false},
        {"qrc:/map/google.html", false},
        {"ws://127.0.0.1:8123/", false},
        {"data:image/png;base64,AAAA", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(filter.Allows(QUrl(row.url)), row.allowed) << row.url;
}

TEST(MapRequestFilter, DefaultServicesReachTheirOwnScriptHosts)
{
    for (const int provider : {app::kMapProviderWorld, app::kMapProviderChina}) {
        const app::MapServiceConfig service = app::MapServiceConfig::Defaults(provider);
        const app::MapRequestInterceptor filter(service);
        // The filter must admit the very address the page loads its script from, or the default
        // map could not start for that provider.
        EXPECT_TRUE(filter.Allows(service.scriptUrl)) << provider;
        EXPECT_TRUE(service.key.isEmpty());
        // With the key still empty, the message has to name the setting the user must fill in.
        EXPECT_TRUE(service.MissingText().contains(service.keySettingName));
    }
    app::MapServiceConfig service = app::MapServiceConfig::Defaults(app::kMapProviderWorld);
    // With a key present the default service lacks nothing, so any text returned in the loop below
    // is about the address alone.
    service.key = "k";
    EXPECT_EQ(service.MissingText(), "");
    // An empty address, a local file, a script address and ftp all get the same message, since
    // only http and https are accepted.
    for (const char* address : {"", "file:///tmp/map.js", "javascript:alert(1)", "ftp://example.com/map.js"}) {
        service.scriptUrl = QUrl(address);
        EXPECT_TRUE(service.MissingText().contains("http or https address")) << address;
    }
}

// The settings' script address replaces the service's own, and only its origin is let through.
TEST(MapRequestFilter, TheConfiguredScriptIsTheOneReached)
{
    // An empty address setting means the provider's default script, not a missing one.
    const app::MapServiceConfig publicOne = app::MapServiceConfig::Configured(app::kMapProviderChina, "", "");
    EXPECT_EQ(publicOne.scriptUrl, app::MapServiceConfig::Defaults(app::kMapProviderChina).scriptUrl);
    const app::MapServiceConfig local =
        app::MapServiceConfig::Configured(app::kMapProviderWorld, "http://127.0.0.1:8123/google-standin.js", "k");
    EXPECT_EQ(local.scriptUrl, QUrl("http://127.0.0.1:8123/google-standin.js"));
    EXPECT_EQ(local.key, "k");
    EXPECT_EQ(local.MissingText(), "");
    const app::MapRequestInterceptor filter(local);
    EXPECT_TRUE(filter.Allows(QUrl("http://127.0.0.1:8123/other.js")));
    EXPECT_FALSE(filter.Allows(QUrl("http://127.0.0.1:8124/google-standin.js")));
    // The default host is refused here because the allowed origin follows the configured script
    // address; it is not added to it.
    EXPECT_FALSE(filter.Allows(QUrl("https://maps.googleapis.com/maps/api/js")));
}

// A key is one query value: its delimiters cannot add or replace parameters.
TEST(MapRequestFilter, KeyStaysOneValueOfTheScriptAddress)
{
    app::MapServiceConfig service = app::MapServiceConfig::Defaults(app::kMapProviderWorld);
    // Pasted in unescaped, the & would begin a second callback parameter and the # would cut off
    // the rest as a fragment. The space, plus and percent signs test that the value survives a
    // round trip.
    service.key = "k&callback=evil#x=1 +2%";
    const QUrl address = app::MapSchemeHandler::ScriptAddress(service);
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue("key", QUrl::FullyDecoded), service.key);
    // Comparing the whole list shows that exactly one callback remains, which a single value
    // lookup would not prove.
    EXPECT_EQ(query.allQueryItemValues("callback"), QStringList{"zrMapReady"});
    EXPECT_EQ(query.queryItemValue("v"), "3");
    EXPECT_TRUE(address.fragment().isEmpty());
    EXPECT_EQ(address.host(), "maps.googleapis.com");
}

TEST(MapExternal, AnswersNothingOffOurPages)
{
    zrtest::MapTestHost host;
    host.rows = {{0, 1800}};
    host.gps[0] = {zrtest::GpsPoint(0, 22.5, 113.9)};
    host.currentClip = 1;
    app::MapState state(host, app::kMapProviderWorld, 0, 1033);
    bool own = false;
    // The predicate is asked again when the page calls, so flipping own below changes the answers
    // of the same object.
    app::MapExternal external(state, [&] { return own; });
    EXPECT_TRUE(external.JS2C_GetGPSData().isEmpty());
    EXPECT_EQ(external.JS2C_GetData(), "");
    EXPECT_EQ(external.JS2C_GetJpgNum(), "");
    // No GPS read was counted, so the refusal comes before the host's data is touched and is not
    // just a result thrown away.
    EXPECT_EQ(host.gpsReads, 0);
    own = true;
    // One point gives latitude, longitude and index, and the marker index follows: 3 + 1 = 4
    // values.
    EXPECT_EQ(external.JS2C_GetGPSData().size(), 4);
    EXPECT_EQ(external.JS2C_GetData(), QString::fromUtf8("你好哇！"));
    EXPECT_EQ(external.JS2C_GetrecMidindx(), "1");
    // Clip 1 is the first recording of its group, so no frames precede it. This "0" is a real
    // answer, unlike the empty text given off our pages.
    EXPECT_EQ(external.JS2C_GetJpgNum(), "0");
}

}  // namespace
