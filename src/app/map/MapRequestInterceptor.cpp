/*
 * Decides which requests of the map window's browser go out. The browser hands each one to
 * interceptRequest, which asks Allows; whatever no rule there accepts is blocked, traced and added
 * to a list that drops its oldest entry beyond 100. MapWebPage asks Allows about frames too, so
 * both follow the same rules.
 */
#include "app/map/MapRequestInterceptor.h"

#include <QWebEngineUrlRequestInfo>

#include "app/map/MapScheme.h"
#include "platform/Trace.h"

namespace app {
namespace {

constexpr int kBlockedKept = 100;

int PortOf(const QUrl& url)
{
    // Default ports are filled in so that an https address without a port equals the same one with
    // 443.
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? 443 : 80);
}

bool SameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && PortOf(a) == PortOf(b);
}

}  // namespace

MapRequestInterceptor::MapRequestInterceptor(const MapServiceConfig& service, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_script(service.scriptUrl), m_extraHosts(service.extraHosts)
{
}

bool MapRequestInterceptor::Allows(const QUrl& url) const
{
    if (MapScheme::IsOwn(url))
        return true;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return true;
    if (!url.host().isEmpty() && m_script.isValid() && SameOrigin(url, m_script))
        return true;
    // Whole names are compared, so a subdomain of a listed host does not match.
    return scheme == QLatin1String("https") && PortOf(url) == 443 &&
           m_extraHosts.contains(url.host(), Qt::CaseInsensitive);
}

void MapRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (Allows(url))
        return;
    info.block(true);
    platform::Trace("MapRequestInterceptor: blocked %s\n", url.toString().toUtf8().constData());
    m_blocked.append(url);
    if (m_blocked.size() > kBlockedKept)
        m_blocked.removeFirst();
}

}  // namespace app
