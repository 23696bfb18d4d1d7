/*
 * Answers the map pages' requests under the program's own scheme from built-in resources and one
 * generated script. Register has to run first, because the browser engine accepts new schemes only
 * before the application exists. After that requestStarted receives each request, refuses anything
 * but a GET for the pages host, and looks the path up in a fixed table. The path /config.js is
 * built at each request from the service settings.
 */
#include "app/map/MapScheme.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace app {

namespace MapScheme {

QByteArray Name() { return QByteArrayLiteral("zrmap"); }

void Register()
{
    QWebEngineUrlScheme scheme(Name());
    // Host syntax gives an address a host but no port or user part, so IsOwn needs to compare only
    // scheme and host.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Local: the pages reach the network only where the window's settings and
    // its request filter let them.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl PageUrl(const QString& file)
{
    return QUrl(QStringLiteral("%1://pages/%2").arg(QString::fromLatin1(Name()), file));
}

bool IsOwn(const QUrl& url) { return url.scheme().toLatin1() == Name() && url.host() == QLatin1String("pages"); }

}  // namespace MapScheme

namespace {

// The files a page may ask for, and where each one comes from.
struct ServedFile {
    const char* path;
    const char* resource;
    const char* type;
};
constexpr ServedFile kServedFiles[] = {
    {"/google.html", ":/map/google.html", "text/html"},
    {"/china.html", ":/map/china.html", "text/html"},
    {"/map-common.js", ":/map/map-common.js", "text/javascript"},
    {"/style.css", ":/map/style.css", "text/css"},
    {"/qwebchannel.js", ":/qtwebchannel/qwebchannel.js", "text/javascript"},
};

}  // namespace

MapSchemeHandler::MapSchemeHandler(MapServiceConfig service, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_service(std::move(service))
{
}

QUrl MapSchemeHandler::ScriptAddress(const MapServiceConfig& service)
{
    QUrl url = service.scriptUrl;
    QUrlQuery query(url);
    // A key already in the configured address is removed first, so that exactly one is sent:
    // v=3&key=old with the key new becomes v=3&key=new&callback=zrMapReady.
    query.removeAllQueryItems(service.keyParameter);
    query.addQueryItem(service.keyParameter, service.key);
    query.addQueryItem(QStringLiteral("callback"), QStringLiteral("zrMapReady"));
    url.setQuery(query);
    return url;
}

QByteArray MapSchemeHandler::ConfigScript() const
{
    const QString missing = m_service.MissingText();
    // One of the two values is always empty: the page gets either an address or the text to show
    // instead.
    const QJsonObject config{
        {"script", missing.isEmpty() ? ScriptAddress(m_service).toString(QUrl::FullyEncoded) : QString()},
        {"missing", missing},
    };
    // Compact JSON serves as a JavaScript literal here, and it escapes quotes inside the address
    // or the text.
    return "window.zrMapConfig = " + QJsonDocument(config).toJson(QJsonDocument::Compact) + ";\n";
}

void MapSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    if (!MapScheme::IsOwn(url) || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QByteArray body, type;
    if (url.path() == QLatin1String("/config.js")) {
        body = ConfigScript();
        type = "text/javascript";
    } else {
        for (const ServedFile& file : kServedFiles) {
            if (url.path() != QLatin1String(file.path))
                continue;
            QFile resource(QString::fromLatin1(file.resource));
            if (resource.open(QIODevice::ReadOnly)) {
                body = resource.readAll();
                type = file.type;
            }
        }
    }
    // The type, not the body, tells whether something was found, so a resource that is empty but
    // opens still gets a reply.
    if (type.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job is the buffer's parent: the data must outlive this call, as the browser reads it
    // after reply returns, and is freed with the job.
    auto* buffer = new QBuffer(job);
    buffer->setData(body);
    job->reply(type, buffer);
}

}  // namespace app
