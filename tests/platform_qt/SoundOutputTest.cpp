/*
 * Plays through Qt's audio output where the machine has one, and checks the fallback to the null
 * device where it has not. A global environment creates the application object before the first
 * test, since Qt Multimedia depends on it. The QtSink tests then let real time pass and poll the
 * cursor, so they compare progress and standstill, not exact positions. Tests that install the
 * sound output clear the factory again at their end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/NullSoundDevice.h"
#include "platform/Trace.h"
#include "platform/qt/QtSoundBuffer.h"
#include "platform/qt/QtSoundDevice.h"
#include "platform/qt/SoundOutput.h"
#include "playback/CAudioOut.h"

namespace {

// Qt Multimedia needs the application object, made once on the main thread.
class QtApplication : public testing::Environment {
public:
    void SetUp() override
    {
        // The folder is made only when the variable is unset. An empty first character afterwards
        // means there is nothing of ours to remove, either because the variable was set or because
        // mkdtemp failed.
        if (!std::getenv("XDG_RUNTIME_DIR") && mkdtemp(m_runtimeDir))
            setenv("XDG_RUNTIME_DIR", m_runtimeDir, 1);
        else
            m_runtimeDir[0] = '\0';
        m_app = new QCoreApplication(m_argc, m_argv);
    }
    void TearDown() override
    {
        // The application goes first, while its runtime folder still exists.
        delete m_app;
        m_app = nullptr;
        if (m_runtimeDir[0])
            std::filesystem::remove_all(m_runtimeDir);
    }

private:
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the Xs.
    char m_runtimeDir[32] = "/tmp/zrplay-qt-XXXXXX";
    // QCoreApplication keeps a reference to argc and the argv pointer, so both must live as long
    // as it does; as locals of SetUp they would dangle.
    int m_argc = 1;
    char m_name[16] = "test_platform";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication* m_app = nullptr;
};

// Registered during static initialisation, ahead of the test run. GoogleTest takes ownership and
// deletes the object, so nothing here does.
[[maybe_unused]] testing::Environment* const g_app = testing::AddGlobalTestEnvironment(new QtApplication);

class TraceLog {
public:
    TraceLog()
    {
        // The listener holds `this`; the destructor removes it before `text` is destroyed.
        platform::SetTraceListener([this](std::string_view l) { text += l; });
    }
    ~TraceLog() { platform::SetTraceListener({}); }
    std::string text;
};

bool HaveOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

}  // namespace

TEST(SoundOutput, TheQtSinkWhenThereIsAnOutputElseTheNullDevice)
{
    // Must exist before the install call, whose trace line is checked below.
    TraceLog log;
    const bool qt = platform::qt::InstallSoundOutput();
    EXPECT_EQ(qt, HaveOutput());
    auto device = platform::CreateSoundDevice();
    ASSERT_NE(device, nullptr);
    if (qt) {
        EXPECT_NE(dynamic_cast<platform::qt::QtSoundDevice*>(device.get()), nullptr);
        EXPECT_NE(log.text.find("Sound: audio output \""), std::string::npos) << log.text;
    } else {
        EXPECT_NE(dynamic_cast<platform::NullSoundDevice*>(device.get()), nullptr);
        EXPECT_NE(log.text.find("Sound: no audio output device, sound goes to the null device\n"), std::string::npos)
            << log.text;
    }
    device.reset();
    platform::SetSoundDeviceFactory({});
}

// What follows needs a real output (a sound server); without one it is skipped.
class QtSink : public testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveOutput())
            GTEST_SKIP() << "no audio output";
        device = std::make_unique<platform::qt::QtSoundDevice>(QMediaDevices::defaultAudioOutput());
    }

    // A refusal is recorded but does not end the test, and the result is then null; callers check
    // it before use.
    std::unique_ptr<platform::SoundBuffer> Buffer(platform::SoundFormat format, uint32_t bytes)
    {
        std::unique_ptr<platform::SoundBuffer> buffer;
        EXPECT_EQ(device->CreateBuffer({format, bytes}, &buffer), platform::SoundResult::Ok);
        return buffer;
    }

    static uint32_t CursorAfter(platform::SoundBuffer& b, int ms)
    {
        // Sleeps without running this thread's event loop, so playback cannot count on events
        // handled here during the wait.
        QThread::msleep(ms);
        uint32_t c = 0;
        EXPECT_EQ(b.GetCurrentPosition(&c), platform::SoundResult::Ok);
        return c;
    }

    std::unique_ptr<platform::qt::QtSoundDevice> device;
};

TEST_F(QtSink, PlaysTheRingRoundAndHoldsWhenStopped)
{
    // The ring lasts 60 s, far longer than the polling below is meant to take (about 5 s and 10
    // s), so a changed cursor means progress and not a full lap.
    auto b = Buffer({1, 8080, 16}, 16160 * 60);
    ASSERT_NE(b, nullptr);
    platform::Event notify;
    ASSERT_EQ(b->SetNotificationPositions({100, 24240}, &notify), platform::SoundResult::Ok);
    platform::SoundLock lock;
    ASSERT_EQ(b->Lock(0, 16160, &lock), platform::SoundResult::Ok);
    // A sawtooth with a period of 40 samples, about 202 Hz, running from -8000 to 7600. The lock
    // starts at 0 and is shorter than the ring, so part1 covers all of it.
    for (uint32_t i = 0; i < lock.bytes1 / 2; ++i)
        reinterpret_cast<int16_t*>(lock.part1)[i] = static_cast<int16_t>((i % 40) * 400 - 8000);
    ASSERT_EQ(b->Unlock(lock), platform::SoundResult::Ok);
    ASSERT_EQ(b->SetVolume(-600), platform::SoundResult::Ok);
    // The buffer refuses a volume above 0, whereas SoundVolumeToLinear holds such values at full
    // gain.
    EXPECT_EQ(b->SetVolume(1), platform::SoundResult::InvalidParam);

    ASSERT_EQ(b->Play(), platform::SoundResult::Ok);
    uint32_t cursor = 0;
    for (int i = 0; i < 100 && cursor == 0; ++i)  // allow the sound server its start-up time
        cursor = CursorAfter(*b, 50);
    EXPECT_GT(cursor, 0u);
    EXPECT_EQ(cursor % 2, 0u);
    // A null sink of the sound server takes its data in large, late blocks.
    uint32_t later = cursor;
    for (int i = 0; i < 100 && later == cursor; ++i)
        later = CursorAfter(*b, 100);
    EXPECT_NE(later, cursor);
    EXPECT_TRUE(notify.Wait(0)) << "the cursor passed 100";

    ASSERT_EQ(b->Stop(), platform::SoundResult::Ok);
    // The first reading, 100 ms after the stop, is the reference; the cursor must not have moved
    // another 300 ms later.
    const uint32_t stopped = CursorAfter(*b, 100);
    EXPECT_EQ(CursorAfter(*b, 300), stopped);
    ASSERT_EQ(b->SetCurrentPosition(0), platform::SoundResult::Ok);
    EXPECT_EQ(CursorAfter(*b, 0), 0u);
}

TEST_F(QtSink, KeepsItsBufferOverRestarts)
{
    auto b = Buffer({1, 16160, 16}, 32320 * 60);
    ASSERT_NE(b, nullptr);
    // The size of the sink's buffer can be asked only of the Qt class, not through the general
    // interface.
    auto* qt = dynamic_cast<platform::qt::QtSoundBuffer*>(b.get());
    ASSERT_NE(qt, nullptr);
    ASSERT_EQ(b->Play(), platform::SoundResult::Ok);
    CursorAfter(*b, 200);
    // Read after a first start and 200 ms of play. Later starts must give the same size, so a
    // restart may neither shrink nor grow the buffer.
    const qsizetype first = qt->SinkBufferBytes();
    EXPECT_GT(first, 0);
    for (int i = 0; i < 4; ++i) {  // as the player's resynchronising restarts do
        ASSERT_EQ(b->Stop(), platform::SoundResult::Ok);
        ASSERT_EQ(b->SetCurrentPosition(0), platform::SoundResult::Ok);
        ASSERT_EQ(b->Play(), platform::SoundResult::Ok);
        CursorAfter(*b, 100);
        EXPECT_EQ(qt->SinkBufferBytes(), first) << "start " << i + 2;
    }
}

TEST_F(QtSink, BuffersGoBeforeAndAfterTheDevice)
{
    auto b = Buffer({1, 16160, 16}, 32320 * 60);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Play(), platform::SoundResult::Ok);
    CursorAfter(*b, 200);
    // Destroyed without a Stop, which must work in the middle of playing.
    b.reset();  // its sink goes with it while playing
    auto kept = Buffer({2, 44100, 16}, 4 * 44100);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->Play(), platform::SoundResult::Ok);
    // The other order of ending: the device shuts down under a playing buffer. Stop must still
    // succeed, new buffers are refused, and the old one is released last.
    device->ShutDown();  // as when the application ends first
    EXPECT_EQ(kept->Stop(), platform::SoundResult::Ok);
    std::unique_ptr<platform::SoundBuffer> none;
    EXPECT_NE(device->CreateBuffer({{1, 8080, 16}, 16160}, &none), platform::SoundResult::Ok);
    kept.reset();
}

TEST_F(QtSink, AudioOutputPlaysRecordsThroughIt)
{
    ASSERT_TRUE(platform::qt::InstallSoundOutput());
    {
        CAudioOut out;
        ASSERT_TRUE(out.Open(nullptr));
        ASSERT_TRUE(out.SetFormat(kWaveFormatImaAdpcm, 1, 16160, 4));
        std::vector<uint8_t> adpcm(8192);
        // Blocks are 256 bytes. Byte 2 of a mono IMA block header is the step index, which may run
        // from 0 to 88. A block gives 1 + 252 × 2 = 505 samples, so the 32 blocks make 16,160
        // samples, one second per record.
        for (size_t i = 0; i < adpcm.size(); i += 256)
            adpcm[i + 2] = 40;  // a valid header in every block, codes 0: a steady level
        _frame_t r{};
        r.fdata = adpcm.data();
        r.fsize = 8192;
        r.ftype = ft_imaadpcm;
        for (int i = 0; i < 3; ++i) {
            // Starts at -1 so that a Process call that never sets it fails the lower bound.
            int32_t ms = -1;
            ASSERT_EQ(out.Process(&r, &ms), 0);
            EXPECT_GE(ms, 0);
            EXPECT_LE(ms, 2000);
        }
        EXPECT_TRUE(out.Playing());
        EXPECT_TRUE(out.SetVolume(-1000));
        out.Stop();
    }
    platform::SetSoundDeviceFactory({});
}
