// Message boxes asked for by platform::ShowNotice: shown on the interface
// thread, the worker held until the box is answered, and served while the
// interface thread waits for the worker.
#include "platform/qt/QtNoticeHandler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Thread.h"

namespace {

struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon;
    bool onInterfaceThread;
};

// Answers every box that appears, from the interface thread's loop (the box's
// own loop while one is shown), and keeps what it saw.
class BoxAnswerer {
public:
    BoxAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                seen.push_back(
                    {box->text(), box->windowTitle(), box->icon(), QThread::currentThread() == qApp->thread()});
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_timer.start(10);
    }
    std::vector<SeenBox> seen;

private:
    QTimer m_timer;
};

template <typename Done>
bool PumpUntil(Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

QMessageBox* VisibleBox(const QString& text)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == text)
            return box;
    return nullptr;
}

// Asks for a box from a worker and runs the interface thread's loop until the
// worker goes on; false when it does not within the time limit.
bool WorkerGoesOnAfterItsBox(const char* text)
{
    auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([returned, text] {
        platform::ShowNotice(text, "", platform::NoticeIcon::kInformation);
        *returned = true;
    });
    const bool wentOn = PumpUntil([&] { return returned->load(); });
    if (wentOn)
        worker.join();
    else
        worker.detach();  // still held: left to the end of the process, so the failure shows
    return wentOn;
}

TEST(QtNoticeHandler, AWorkersBoxIsShownOnTheInterfaceThreadAndTheWorkerWaitsForTheAnswer)
{
    platform::QtNoticeHandler handler;
    BoxAnswerer answerer;
    std::atomic<bool> returned{false};
    size_t seenWhenReturned = 0;
    std::thread worker([&] {
        platform::ShowNotice("Read speed :10 kB/sec", "Warning", platform::NoticeIcon::kWarning);
        seenWhenReturned = answerer.seen.size();  // read after the interface thread wrote it
        returned = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return returned.load(); }));
    worker.join();
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(seenWhenReturned, 1u);  // the worker went on only once the box was answered
    EXPECT_EQ(answerer.seen[0].text, "Read speed :10 kB/sec");
    EXPECT_EQ(answerer.seen[0].title, "Warning");
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(answerer.seen[0].onInterfaceThread);
}

TEST(QtNoticeHandler, OnTheInterfaceThreadTheBoxIsShownAtOnce)
{
    platform::QtNoticeHandler handler;
    BoxAnswerer answerer;
    QApplication::setApplicationDisplayName("zrplay");
    platform::ShowNotice("Repair complete!!", "", platform::NoticeIcon::kInformation);
    platform::ShowNotice("Disk not formatted !!", "Warning", platform::NoticeIcon::kError);
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_EQ(answerer.seen[0].title, "zrplay");  // no caption: the program's name
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Information);
    EXPECT_EQ(answerer.seen[1].icon, QMessageBox::Critical);
}

TEST(QtNoticeHandler, AnInterfaceThreadWaitingForTheWorkerServesItsBoxes)
{
    platform::QtNoticeHandler handler;
    BoxAnswerer answerer;
    platform::Thread worker;
    ASSERT_TRUE(worker.Start([] {
        platform::ShowNotice("first", "Warning", platform::NoticeIcon::kWarning);
        platform::ShowNotice("second", "Warning", platform::NoticeIcon::kWarning);
        return 7;
    }));
    // No event loop runs here: the wait itself shows the boxes.
    EXPECT_TRUE(worker.WaitFor(10000));
    EXPECT_EQ(worker.ExitCode(), 7);
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_EQ(answerer.seen[1].text, "second");

    platform::Thread joined;
    ASSERT_TRUE(joined.Start([] {
        platform::ShowNotice("at the join", "", platform::NoticeIcon::kInformation);
        return 0;
    }));
    joined.Join();
    EXPECT_EQ(answerer.seen.size(), 3u);
}

// While one worker's box is up, the interface thread (in that box's own loop)
// waits for a second worker that asks for a box too: the wait shows the
// second box itself, as it cannot return to the first one's loop meanwhile.
TEST(QtNoticeHandler, AWaitInsideAWorkersBoxStillServesTheNextWorkersBox)
{
    platform::QtNoticeHandler handler;
    platform::Thread second;
    bool secondEnded = false;
    std::vector<QString> answered;
    // Two timers: a timer is not fired again while its own slot still runs.
    QTimer waitInFirst, answerSecond;
    QObject::connect(&waitInFirst, &QTimer::timeout, [&] {
        QMessageBox* first = VisibleBox("first");
        if (!first)
            return;
        waitInFirst.stop();
        second.Start([] {
            platform::ShowNotice("second", "", platform::NoticeIcon::kInformation);
            return 0;
        });
        secondEnded = second.WaitFor(3000);
        answered.push_back(first->text());
        first->button(QMessageBox::Ok)->click();
    });
    QObject::connect(&answerSecond, &QTimer::timeout, [&] {
        if (QMessageBox* box = VisibleBox("second")) {
            answered.push_back(box->text());
            box->button(QMessageBox::Ok)->click();
        }
    });
    waitInFirst.start(10);
    answerSecond.start(10);
    ASSERT_TRUE(WorkerGoesOnAfterItsBox("first"));
    second.Join();
    EXPECT_TRUE(secondEnded);
    EXPECT_EQ(answered, (std::vector<QString>{"second", "first"}));
}

// The window a box is shown over may go while the box is up (its loop runs
// the window's own deferred deletion): the box goes with it, and the worker
// that asked for it goes on.
TEST(QtNoticeHandler, TheBoxesWindowGoingWhileTheBoxIsUpEndsTheBox)
{
    auto* window = new QWidget;
    platform::QtNoticeHandler handler(window);
    QTimer closeWindow;
    QObject::connect(&closeWindow, &QTimer::timeout, [&] {
        if (VisibleBox("over a window that goes")) {
            closeWindow.stop();
            window->deleteLater();
        }
    });
    closeWindow.start(10);
    EXPECT_TRUE(WorkerGoesOnAfterItsBox("over a window that goes"));
}

TEST(QtNoticeHandler, ABoxStillWaitingWhenTheHandlerGoesIsAnsweredSoTheWorkerGoesOn)
{
    // Takes the queued call that would show the box: once it is there, the
    // worker has queued its box and waits.
    class SwallowQueuedCall : public QObject {
    public:
        bool taken = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched != qApp || event->type() != QEvent::MetaCall)
                return false;
            taken = true;
            return true;
        }
    } swallow;
    qApp->installEventFilter(&swallow);
    auto handler = std::make_unique<platform::QtNoticeHandler>();
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        platform::ShowNotice("never shown", "", platform::NoticeIcon::kInformation);
        returned = true;
    });
    const bool queued = PumpUntil([&] { return swallow.taken; });
    qApp->removeEventFilter(&swallow);
    EXPECT_TRUE(queued);
    EXPECT_FALSE(returned);  // held until its box is answered
    handler.reset();
    worker.join();
    EXPECT_TRUE(returned);
}

}  // namespace
