#pragma once
// The map window's page: it stays on our own pages. A navigation of the page
// elsewhere is refused; a frame inside it may only show what the request
// filter lets through.
#include <QWebEnginePage>

namespace app {

class MapRequestInterceptor;

class MapWebPage final : public QWebEnginePage {
    Q_OBJECT
public:
    MapWebPage(QWebEngineProfile* profile, const MapRequestInterceptor& filter, QObject* parent = nullptr);

    // The navigations refused so far, oldest first.
    const QList<QUrl>& Refused() const { return m_refused; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    const MapRequestInterceptor& m_filter;
    QList<QUrl> m_refused;
};

}  // namespace app
