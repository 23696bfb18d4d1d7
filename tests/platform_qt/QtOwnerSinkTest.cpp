// Engine messages as Qt events on the interface thread: order, payloads,
// blocking sends from workers, and a send that must not hang.
#include "platform/qt/QtOwnerSink.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/OwnerMessages.h"
#include "platform/Trace.h"
#include "platform/qt/OwnerMessageEvent.h"

using namespace std::chrono_literals;

namespace {

// The owner window's stand-in: keeps what it got and answers message × 2.
class Receiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != platform::OwnerMessageEvent::EventType())
            return QObject::event(e);
        auto* m = static_cast<platform::OwnerMessageEvent*>(e);
        got.push_back(m->Message());
        onOwnThread = onOwnThread && QThread::currentThread() == thread();
        m->SetAnswer(intptr_t(m->Message().message) * 2);
        return true;
    }
    std::vector<platform::OwnerEvent> got;
    bool onOwnThread = true;
};

// Runs the interface thread's loop until `done` or a time limit.
template <typename Done>
bool PumpUntil(Done done, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

platform::OwnerEvent Message(uint32_t message, intptr_t lParam, std::vector<uint8_t> payload = {})
{
    return {message, 0x1234, lParam, std::move(payload)};
}

}  // namespace

TEST(QtOwnerSink, PostedMessagesArriveInOrderOnTheInterfaceThread)
{
    Receiver receiver;
    platform::QtOwnerSink sink(&receiver);
    constexpr int kCount = 200;
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i)
            EXPECT_TRUE(sink.Post(Message(WM_PLAY_POSITION, i, {uint8_t(i), uint8_t(i >> 8)})));
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return receiver.got.size() == kCount; }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(receiver.got[i].message, uint32_t(WM_PLAY_POSITION));
        EXPECT_EQ(receiver.got[i].wParam, 0x1234u);
        EXPECT_EQ(receiver.got[i].lParam, i);
        EXPECT_EQ(receiver.got[i].payload, std::vector<uint8_t>({uint8_t(i), uint8_t(i >> 8)}));
    }
    EXPECT_TRUE(receiver.onOwnThread);
}

TEST(QtOwnerSink, SendWaitsForTheAnswerBehindEarlierPosts)
{
    Receiver receiver;
    platform::QtOwnerSink sink(&receiver);
    intptr_t answer = -1;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        sink.Post(Message(WM_JOB_STARTED, 0));
        answer = sink.Send(Message(WM_JOB_PROGRESS, 0));
        finished = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(answer, intptr_t(WM_JOB_PROGRESS) * 2);
    ASSERT_EQ(receiver.got.size(), 2u);
    EXPECT_EQ(receiver.got[0].message, uint32_t(WM_JOB_STARTED));
    EXPECT_EQ(receiver.got[1].message, uint32_t(WM_JOB_PROGRESS));
    EXPECT_TRUE(receiver.onOwnThread);

    // On the interface thread itself the message is handled at once.
    EXPECT_EQ(sink.Send(Message(WM_REPAIR_DONE, 0)), intptr_t(WM_REPAIR_DONE) * 2);
    EXPECT_EQ(receiver.got.size(), 3u);
}

TEST(QtOwnerSink, ASendDoesNotHangWhileTheInterfaceThreadWaitsForTheWorker)
{
    Receiver receiver;
    platform::QtOwnerSink sink(&receiver, 200ms);
    std::string traced;
    std::mutex tracedMutex;
    platform::SetTraceListener([&](std::string_view line) {
        std::lock_guard lock(tracedMutex);
        traced += line;
    });
    intptr_t answer = -1;
    // The interface thread joins the worker without running its loop.
    std::thread worker([&] { answer = sink.Send(Message(WM_JOB_PROGRESS, 0)); });
    worker.join();
    platform::SetTraceListener({});
    EXPECT_EQ(answer, 0);
    EXPECT_NE(traced.find("not handled"), std::string::npos);
    // The late event is still delivered, and its abandoned reply is harmless.
    ASSERT_TRUE(PumpUntil([&] { return receiver.got.size() == 1; }));
}

TEST(QtOwnerSink, AGoneTargetRefusesMessages)
{
    auto receiver = std::make_unique<Receiver>();
    platform::QtOwnerSink sink(receiver.get());
    const auto start = std::chrono::steady_clock::now();
    std::thread waiting([&] { EXPECT_EQ(sink.Send(Message(WM_JOB_PROGRESS, 0)), 0); });
    // Once the worker's event is queued, dropping the receiver drops the event,
    // which releases the sender long before its time-out.
    while (sink.QueuedSends() == 0)
        std::this_thread::yield();
    receiver.reset();
    waiting.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, platform::QtOwnerSink::kDefaultSendTimeout);
    EXPECT_FALSE(sink.Post(Message(WM_PLAY_END, 0)));
    EXPECT_EQ(sink.Send(Message(WM_JOB_PROGRESS, 0)), 0);
}
