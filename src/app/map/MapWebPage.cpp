/*
 * Limits where the map page and its frames can navigate, and sends the page's console messages to
 * the trace. The browser calls acceptNavigationRequest before a navigation and drops it on false.
 */
#include "app/map/MapWebPage.h"

#include "app/map/MapRequestInterceptor.h"
#include "app/map/MapScheme.h"
#include "platform/Trace.h"

namespace app {

MapWebPage::MapWebPage(QWebEngineProfile* profile, const MapRequestInterceptor& filter, QObject* parent)
    : QWebEnginePage(profile, parent), m_filter(filter)
{
}

bool MapWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    // Frames can start on about:blank, which the request filter has no rule for.
    const bool blankFrame = !isMainFrame && url.scheme() == QLatin1String("about");
    if (MapScheme::IsOwn(url) || blankFrame || (!isMainFrame && m_filter.Allows(url)))
        return true;
    platform::Trace("MapWebPage: navigation to %s refused\n", url.toString().toUtf8().constData());
    // The first 100 refusals are kept; later ones appear only in the trace.
    if (m_refused.size() < 100)
        m_refused.append(url);
    return false;
}

void MapWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                          const QString& source)
{
    platform::Trace("MapWebPage: %s:%d: %s\n", source.toUtf8().constData(), line, message.toUtf8().constData());
}

}  // namespace app
