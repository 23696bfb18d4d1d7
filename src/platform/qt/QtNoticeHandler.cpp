#include "platform/qt/QtNoticeHandler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/Trace.h"

namespace platform {

namespace {

QMessageBox::Icon QtIcon(NoticeIcon icon)
{
    switch (icon) {
    case NoticeIcon::kInformation: return QMessageBox::Information;
    case NoticeIcon::kWarning: return QMessageBox::Warning;
    case NoticeIcon::kError: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

struct Request {
    std::string text;
    std::string caption;
    NoticeIcon icon;
    bool answered = false;
};

}  // namespace

void ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, NoticeIcon icon)
{
    const QString title = caption.empty() ? QGuiApplication::applicationDisplayName() : QString::fromStdString(caption);
    // What the user was told, for reading a run back.
    Trace("notice: %s: %s\n", title.toStdString().c_str(), text.c_str());
    // On the heap: a parent that goes while the box is up deletes the box with it.
    const QPointer<QMessageBox> box =
        new QMessageBox(QtIcon(icon), title, QString::fromStdString(text), QMessageBox::Ok, parent);
    box->exec();
    delete box.data();
}

struct QtNoticeHandler::State : std::enable_shared_from_this<State> {
    const std::thread::id interfaceThread = std::this_thread::get_id();
    QPointer<QWidget> parent;  // read on the interface thread only
    bool serving = false;      // interface thread only

    std::mutex mutex;
    std::condition_variable answered;
    std::deque<std::shared_ptr<Request>> waiting;
    bool closed = false;

    bool OnInterfaceThread() const { return std::this_thread::get_id() == interfaceThread; }

    void Show(const std::string& text, const std::string& caption, NoticeIcon icon)
    {
        if (OnInterfaceThread()) {
            ShowMessageBox(parent.data(), text, caption, icon);
            return;
        }
        Ask(text, caption, icon);
    }

    // A worker's box: queued for the interface thread, which is woken for it;
    // the worker waits for the answer without a time limit, as for any box.
    void Ask(const std::string& text, const std::string& caption, NoticeIcon icon)
    {
        QCoreApplication* application = QCoreApplication::instance();
        auto request = std::make_shared<Request>(Request{text, caption, icon});
        {
            std::lock_guard lock(mutex);
            if (closed || !application) {
                Trace("%s: %s\n", caption.c_str(), text.c_str());
                return;
            }
            waiting.push_back(request);
        }
        QMetaObject::invokeMethod(
            application,
            [weak = weak_from_this()] {
                if (auto state = weak.lock())
                    state->Serve();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return request->answered; });
    }

    // Shows the waiting boxes one after the other. A box on screen shows the
    // rest once it is answered; but a wait for a worker inside that box's loop
    // (`fromWait`) cannot return to it meanwhile, so it shows them itself.
    void Serve(bool fromWait = false)
    {
        if (!OnInterfaceThread() || (serving && !fromWait))
            return;
        const bool outer = serving;
        serving = true;
        for (;;) {
            std::shared_ptr<Request> request;
            {
                std::lock_guard lock(mutex);
                if (waiting.empty())
                    break;
                request = waiting.front();
                waiting.pop_front();
            }
            ShowMessageBox(parent.data(), request->text, request->caption, request->icon);
            Answer(*request);
        }
        serving = outer;
    }

    void Answer(Request& request)
    {
        {
            std::lock_guard lock(mutex);
            request.answered = true;
        }
        answered.notify_all();
    }

    void Close()
    {
        std::deque<std::shared_ptr<Request>> left;
        {
            std::lock_guard lock(mutex);
            closed = true;
            left.swap(waiting);
        }
        for (const auto& request : left)
            Answer(*request);
    }
};

QtNoticeHandler::QtNoticeHandler(QWidget* parent) : m_state(std::make_shared<State>())
{
    m_state->parent = parent;
    SetNoticeHandler([state = m_state](const std::string& text, const std::string& caption, NoticeIcon icon) {
        state->Show(text, caption, icon);
    });
    SetNoticeServer([weak = std::weak_ptr<State>(m_state)] {
        const auto state = weak.lock();
        if (!state || !state->OnInterfaceThread())
            return false;
        state->Serve(true);
        return true;
    });
}

QtNoticeHandler::~QtNoticeHandler()
{
    SetNoticeServer({});
    SetNoticeHandler({});
    m_state->Close();
}

void QtNoticeHandler::SetParent(QWidget* parent) { m_state->parent = parent; }

void QtNoticeHandler::ServePending() { m_state->Serve(); }

}  // namespace platform
