/*
 * Shows a map page in a private browser profile and keeps its input fields equal to m_state. The
 * state methods change m_state first and then write all fields again, so a write that comes too
 * early for the page is made good when loading finishes. In the other direction the page reads
 * data through the channel object, which answers only on our own pages. The window does not close
 * itself: close box, cancel and a page gone astray become requests that reach the host later,
 * because the host may destroy the window in answer.
 */
#include "app/map/CGoogleMapDlg.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "app/map/MapExternal.h"
#include "app/map/MapRequestInterceptor.h"
#include "app/map/MapScheme.h"
#include "app/map/MapWebPage.h"
#include "platform/OwnerMessages.h"
#include "strings/UiLanguage.h"

namespace app {
namespace {

constexpr unsigned kTitleText = 32793;  // "Map"

// QJsonDocument takes only an array or an object as its root, so the value travels in an array:
// Createline becomes ["Createline"], and cutting one character at each end leaves the quoted
// string.
QByteArray Json(const QJsonValue& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);  // the value without the array's brackets
}

}  // namespace

CGoogleMapDlg::CGoogleMapDlg(MapHost& host, QWidget* parent, int, int provider, MapWindowOptions options)
    : QDialog(parent), m_host(host), m_state(host, provider, options.showInfo, options.language)
{
    // The window keeps its size: only the main window's layout places it.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // Floating, it is named like the map button.
    setWindowTitle(QString::fromStdString(LoadUiString(kTitleText)));
    // A profile of its own and off the record: nothing of the map stays on disk.
    m_profile = new QWebEngineProfile(this);
    // Handler and filter are installed before a page exists, so that the first request already
    // passes through them.
    m_scheme = new MapSchemeHandler(options.service, m_profile);
    m_profile->installUrlSchemeHandler(MapScheme::Name(), m_scheme);
    m_filter = new MapRequestInterceptor(options.service, m_profile);
    m_profile->setUrlRequestInterceptor(m_filter);

    m_view = new QWebEngineView(this);
    m_view->installEventFilter(this);  // and, as they come, the widgets inside it
    m_page = new MapWebPage(m_profile, *m_filter, m_view);
    QWebEngineSettings* settings = m_page->settings();
    // Our pages are local content; the service's script is remote, and the
    // request filter is what keeps everything else out.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);

    // The page is tested at each call and not once, since its address can change while the channel
    // stays.
    m_external = new MapExternal(
        m_state, [this] { return OnOwnPage(); }, this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("external"), m_external);
    m_page->setWebChannel(m_channel);

    // A new page starts with its own field values, so they are written after each load, whether it
    // succeeded or not.
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool) { WriteFields(); });
    const bool china = provider == kMapProviderChina;
    // Loading starts last, when filter, settings and channel are in place.
    m_page->load(MapScheme::PageUrl(china ? QStringLiteral("china.html") : QStringLiteral("google.html")));
    resize(400, 300);
}

CGoogleMapDlg::~CGoogleMapDlg()
{
    // The page goes before its profile.
    m_page->setWebChannel(nullptr);
    // Deleted by hand, because the base class would otherwise settle the order in which the view
    // and the profile go.
    delete m_view;
}

bool CGoogleMapDlg::OnOwnPage() const { return MapScheme::IsOwn(m_page->url()); }

// The compact JSON serves directly as a JavaScript object literal, with its quoting already done.
void CGoogleMapDlg::WriteFields()
{
    // A page without one of the inputs ignores its value.
    const QByteArray values = QJsonDocument(m_state.PageInputs()).toJson(QJsonDocument::Compact);
    m_page->runJavaScript(
        QString::fromUtf8("(function (values) { for (var name in values) { var input = document.getElementById(name);"
                          " if (input) input.value = values[name]; } })(" +
                          values + ");"));
}

// The zero timer lets the current event handler or GPS call return before the host acts. The
// request is dropped if the window has died by then, and the host is not touched.
void CGoogleMapDlg::AskHostLater(void (MapHost::*request)())
{
    QPointer<CGoogleMapDlg> self(this);
    MapHost* host = &m_host;
    QTimer::singleShot(0, QCoreApplication::instance(), [self, host, request] {
        if (self)
            (host->*request)();
    });
}

void CGoogleMapDlg::UpdateMapPosition(const _GpsValEntry& entry, int showInfo)
{
    const QUrl url = m_page->url();
    // An empty address means that nothing has loaded yet and counts as ours; the state then
    // collects the values until the page is there.
    if (!url.isEmpty() && !MapScheme::IsOwn(url)) {
        if (!m_reopenAsked) {
            // Never cleared: one window asks once, however many GPS values follow, and the
            // reopened map is a new window with a fresh flag.
            m_reopenAsked = true;
            AskHostLater(&MapHost::MapReopenRequested);
        }
        return;
    }
    m_state.UpdateMapPosition(entry, showInfo);
    WriteFields();
}

void CGoogleMapDlg::ResetMap()
{
    m_state.ResetMap();
    WriteFields();
}

// No page function is called for pause, stop or mark; the status word reaches the page as one of
// its fields.
void CGoogleMapDlg::PauseMap()
{
    m_state.SetStatus(QStringLiteral("pause"));
    WriteFields();
}

void CGoogleMapDlg::StopMap()
{
    m_state.SetStatus(QStringLiteral("stop"));
    WriteFields();
}

void CGoogleMapDlg::SetMapMark()
{
    m_state.SetStatus(QStringLiteral("setmark"));
    WriteFields();
}

void CGoogleMapDlg::CallPageScript(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    // Lets Createline through and drops names such as a.b or f(). The script then looks the name
    // up in window and ignores it if it is no function.
    if (!identifier.match(name).hasMatch())
        return;
    m_page->runJavaScript(
        QString::fromUtf8("(function (name) { var f = window[name];"
                          " if (typeof f === 'function') f('5+Math.sin(9)'); })(" +
                          Json(name) + ");"));
}

void CGoogleMapDlg::OnLButtonDblClk() { m_host.MapOwner().Post(platform::OwnerEvent{WM_MAP_DBLCLK, kDialogId, 0, {}}); }

void CGoogleMapDlg::OnClose() { m_host.MapOwner().Post(platform::OwnerEvent{WM_MAP_CLOSED, 0, 0, {}}); }

void CGoogleMapDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk();
    QDialog::mouseDoubleClickEvent(event);
}

bool CGoogleMapDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The browser view adds its inner widgets later. Each new one gets this filter too, and
    // through it reports its own children in turn. The child may still be under construction here,
    // so nothing beyond QObject is used.
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OnLButtonDblClk();  // the page has its double-click too
    }
    return QDialog::eventFilter(watched, event);
}

void CGoogleMapDlg::closeEvent(QCloseEvent* event)
{
    OnClose();
    // Keeps the window open until the host has handled the posted message.
    event->ignore();
}

void CGoogleMapDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // No Qt layout manages the view, so it is fitted to the window here.
    m_view->setGeometry(rect());
}

// QDialog::reject is left out on purpose of order: it would hide the window before the host had
// updated its layout and panel.
void CGoogleMapDlg::reject() { AskHostLater(&MapHost::MapCloseRequested); }

}  // namespace app
