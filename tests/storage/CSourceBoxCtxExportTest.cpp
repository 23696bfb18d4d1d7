// The group export: card recordings copied into AVI files that ffprobe reads and
// that carry the card's side data renumbered to the file's frames; failures end
// the job with an error and leave neither a half-written file nor a changed card.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/Clock.h"
#include "platform/OwnerMessages.h"
#include "storage/CSourceBoxCtx.h"
#include "storage/QDiskSystem.h"
#include "storage/ZRAVICodec.h"
#include "storage/ZRCardAVICodec.h"
#include "strings/UiLanguage.h"
#include "support/FakeSourceOwner.h"
#include "support/FaultDevice.h"
#include "support/Ffprobe.h"
#include "support/RecordingNotifier.h"
#include "support/TestCard.h"
#include "support/TraceCapture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

template <typename T>
Bytes AsBytes(const T* data, size_t n)
{
    const auto* p = reinterpret_cast<const uint8_t*>(data);
    return p ? Bytes(p, p + n) : Bytes{};
}

int64_t StreamBytes(const std::string& path, int stream)
{
    int64_t n = 0;
    for (const auto& p : zrtest::ProbePackets(path))
        n += p.stream == stream ? p.size : 0;
    return n;
}

// What our own reader finds in an exported file.
struct SideData {
    std::vector<GpsRecord> gps;
    std::vector<GSensorSample> gsensor;
    GSensorHeader gsHeader{};
    ZRAviHeader info{};
    bool opened = false;
};

SideData ReadBack(const std::string& path)
{
    SideData out;
    ZRAVICodec codec;
    if (codec.AVIDec::Open(path.c_str(), 0) != 0)
        return out;
    out.opened = true;
    uint32_t size = 0;
    if (GpsRecord* gps = codec.ReadGpsData(&size)) {
        out.gps.assign(gps, gps + size / sizeof(GpsRecord));
        codec.FreeData(gps);
    }
    if (GSensorSample* gs = codec.ReadGSensorData(&size, &out.gsHeader)) {
        out.gsensor.assign(gs, gs + size / sizeof(GSensorSample));
        codec.FreeData(gs);
    }
    if (ZRAviHeader* info = codec.ReadRecordInfo(&size)) {
        out.info = *info;
        codec.FreeData(info);
    }
    return out;
}

// Average PSNR of a file's pictures against a reference, after `filter` on the reference.
double Psnr(const std::string& file, const std::string& reference, const std::string& filter)
{
    const std::string out = zrtest::RunCommand("ffmpeg -v info -nostats -i '" + file + "' -i '" + reference +
                                               "' -lavfi '[1:v]" + filter + "[r];[0:v][r]psnr' -f null - 2>&1");
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("average:([0-9.]+|inf)")))
        return -1;
    return m[1] == "inf" ? 1000 : std::stod(m[1]);
}

class GroupExport : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_card.Ready()) << m_card.Why();
        owner.digit = char('0' + m_card.Number());
        m_dir = fs::temp_directory_path() / ("zrplay-export-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        m_language = GetUiLanguage();
        SetUiLanguage(1033);
    }
    void TearDown() override
    {
        source.Close();
        SetUiLanguage(m_language);
        fs::remove_all(m_dir);
    }

    // Records recording k (from 0) into slot k + 1; table order is time order.
    void Record(int k, zrcam::RecordingPlan plan)
    {
        plan.time = ZrTime{24, 5, 17, 8, uint8_t(k), 0};
        const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
        ASSERT_TRUE(layout.error.empty()) << layout.error;
        ASSERT_EQ(zrcam::WriteRecording(m_card.ImagePath(), zrfs::SlotStart(m_card.Volume(), k + 1), layout), 0);
        if (m_layouts.size() <= size_t(k))
            m_layouts.resize(k + 1);
        m_layouts[k] = layout;
    }
    SaveJobRecord Group(int first, int count, const std::string& base = "B")
    {
        SaveJobRecord r{};
        r.entry = first;  // table order is list order here
        r.first = first;
        r.count = count;
        EXPECT_TRUE(SetOutputBase(r, (m_dir / base).string()));
        return r;
    }
    std::string Out(const std::string& name) const { return (m_dir / name).string(); }
    void StartJob(SaveJobRecord* records, int count)
    {
        owner.sink.Clear();
        source.SetGroupJob(records, count, AVI_EVENT_RECORD_BY_GROUP);
        ASSERT_TRUE(source.Start());
    }
    // Waits for the job's last word: WM_JOB_DONE or WM_SOURCE_ERROR.
    uint32_t JobEnd()
    {
        for (int i = 0; i < 12000; ++i) {
            if (owner.sink.Count(WM_JOB_DONE) || owner.sink.Count(WM_SOURCE_ERROR)) {
                source.Stop(10000);
                return owner.sink.Count(WM_SOURCE_ERROR) ? WM_SOURCE_ERROR : WM_JOB_DONE;
            }
            platform::Sleep(10);
        }
        return 0;
    }
    uint32_t Export(SaveJobRecord* records, int count)
    {
        StartJob(records, count);
        return JobEnd();
    }
    // The GPS records of recordings [from, to) as one file carries them.
    std::vector<GpsRecord> ExpectedGps(int from, int to) const
    {
        std::vector<GpsRecord> out;
        uint32_t frames = 0;
        for (int k = from; k < to; ++k) {
            for (GpsRecord r : m_layouts[k].gps) {
                r.index = uint16_t(r.index + frames);
                out.push_back(r);
            }
            frames += m_layouts[k].videoEntries;
        }
        return out;
    }
    uint32_t Frames(int from, int to) const
    {
        uint32_t n = 0;
        for (int k = from; k < to; ++k)
            n += m_layouts[k].videoEntries;
        return n;
    }
    Bytes CardState()
    {
        Bytes state = m_card.Bytes(0, 4 << 20);
        for (int k = 0; k < int(m_layouts.size()); ++k) {
            const Bytes head = m_card.Bytes(zrfs::SlotStart(m_card.Volume(), k + 1), 64 << 10);
            state.insert(state.end(), head.begin(), head.end());
        }
        return state;
    }

    testsupport::TestCard m_card;
    zrtest::FakeSourceOwner owner;
    zrtest::RecordingNotifier notifier;
    CSourceBoxCtx source{&owner};
    std::vector<zrcam::SlotLayout> m_layouts;
    fs::path m_dir;
    uint16_t m_language = 0;
};

zrcam::RecordingPlan Short(std::vector<int> framesPerSecond = {3})
{
    zrcam::RecordingPlan plan;
    plan.framesPerSecond = std::move(framesPerSecond);
    return plan;
}

TEST_F(GroupExport, SplitsAGroupIntoFilesOf14RecordingsWithTheirSideDataRenumbered)
{
    for (int k = 0; k < 30; ++k) {
        zrcam::RecordingPlan plan = Short();
        plan.latitude += 0.01 * k;  // each recording its own track
        if (k == 0)
            plan.repeatedFrames = {1};  // an index-only frame counts towards the next offsets
        if (k == 29)
            plan.audioRate = 8080;  // half a second of sound: not what the export can copy
        Record(k, plan);
    }
    const Bytes before = CardState();
    SaveJobRecord groups[] = {Group(0, 30)};
    ASSERT_EQ(Export(groups, 1), uint32_t(WM_JOB_DONE));
    EXPECT_EQ(owner.sink.Count(WM_JOB_STARTED), 1);
    EXPECT_EQ(owner.sink.Count(WM_JOB_PROGRESS), 30) << "one per second of sound";
    EXPECT_EQ(owner.queueResets, 1);
    EXPECT_FALSE(fs::exists(Out("B-3.avi")));

    const int ranges[][2] = {{0, 14}, {14, 28}, {28, 30}};
    for (int f = 0; f < 3; ++f) {
        const std::string path = Out("B-" + std::to_string(f) + ".avi");
        SCOPED_TRACE(path);
        const auto [from, to] = ranges[f];
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "codec_name"), "mjpeg");
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "width"), "640");
        EXPECT_EQ(zrtest::ProbeStream(path, 1, "codec_name"), "pcm_s16le");
        EXPECT_EQ(zrtest::ProbeStream(path, 1, "sample_rate"), "16160");
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "nb_frames"), std::to_string(Frames(from, to)));
        EXPECT_EQ(StreamBytes(path, 1), int64_t{32320} * (to - from)) << "a second of sound per recording";
        const double seconds = std::stod(zrtest::ProbeStream(path, 0, "duration"));
        EXPECT_NEAR(seconds, Frames(from, to) / 30.0, 0.001);

        const SideData side = ReadBack(path);
        ASSERT_TRUE(side.opened);
        EXPECT_EQ(AsBytes(side.gps.data(), side.gps.size() * sizeof(GpsRecord)),
                  [&] {
                      const auto gps = ExpectedGps(from, to);
                      return AsBytes(gps.data(), gps.size() * sizeof(GpsRecord));
                  }());
        EXPECT_EQ(side.gsensor.size(), [&] {
            size_t n = 0;
            for (int k = from; k < to; ++k)
                n += m_layouts[k].gsensor.size();
            return n;
        }());
        EXPECT_EQ(size_t{side.gsHeader.size}, side.gsensor.size() * sizeof(GSensorSample));
        EXPECT_EQ(std::string(side.info.tag, 4), "0400");
        EXPECT_EQ(uint32_t{side.info.totalFrames}, Frames(from, to));
        EXPECT_EQ(side.info.tablePosition, 0);
    }
    // The second recording of the first file starts at frame 4: 3 pictures and a repeat.
    const SideData first = ReadBack(Out("B-0.avi"));
    ASSERT_GT(first.gsensor.size(), m_layouts[0].gsensor.size());
    EXPECT_EQ(int{first.gsensor[m_layouts[0].gsensor.size()].index}, int{m_layouts[1].gsensor[0].index} + 4);

    // The last recording's sound did not decode to a second: it is written as silence.
    ZRAVICodec last;
    ASSERT_EQ(last.AVIDec::Open(Out("B-2.avi").c_str(), 1), 0);
    std::vector<Bytes> sound;
    MediaPacket* packet = nullptr;
    while (last.ReadAudio(&packet)) {
        sound.push_back(AsBytes(packet->payload, packet->payloadSize));
        last.FreePacket(packet);
        packet = nullptr;
    }
    ASSERT_EQ(sound.size(), 2u);
    EXPECT_EQ(sound[0].size(), 32320u);
    EXPECT_NE(sound[0], Bytes(32320, 0)) << "a full second is converted";
    EXPECT_EQ(sound[1], Bytes(32320, 0));

    EXPECT_EQ(CardState(), before) << "an export never writes to the card";
    EXPECT_TRUE(notifier.Boxes().empty());
}

class TwoCameraExport : public GroupExport {
protected:
    void SetUp() override
    {
        GroupExport::SetUp();
        zrcam::RecordingPlan plan = Short({5});
        plan.width = 1280;
        plan.height = 480;
        plan.twoCameras = true;
        plan.repeatedFrames = {2};
        Record(0, plan);
        Record(1, plan);
    }
};

TEST_F(TwoCameraExport, KeepsBothCamerasUnchangedOrOneReencodedAtHalfWidth)
{
    struct Case {
        int32_t choice;
        const char* base;
        const char* width;
    };
    for (const Case c : {Case{0, "whole", "1280"}, Case{3, "whole3", "1280"}, Case{6, "right", "640"},
                         Case{1, "left", "640"}}) {
        owner.channelChoice = c.choice;  // only the low two bits count: 6 is the right camera
        SaveJobRecord groups[] = {Group(0, 2, c.base)};
        ASSERT_EQ(Export(groups, 1), uint32_t(WM_JOB_DONE)) << c.base;
        const std::string path = Out(std::string(c.base) + "-0.avi");
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "width"), c.width) << c.base;
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "height"), "480") << c.base;
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "nb_frames"), std::to_string(Frames(0, 2))) << c.base;
        EXPECT_EQ(ReadBack(path).gps.size(), m_layouts[0].gps.size() * 2) << c.base;
    }

    // Copied frames are the card's own bytes.
    ASSERT_EQ(theQDiskSystem.Init(m_card.Letter()), QDiskSystem::kOpened);
    ZRCardAVICodec card;
    ZRAVICodec whole;
    ASSERT_EQ(card.AVIDec::Open("PICT0001", 1), 0);
    ASSERT_EQ(whole.AVIDec::Open(Out("whole-0.avi").c_str(), 1), 0);
    MediaFrame* a = nullptr;
    MediaFrame* b = nullptr;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(card.ReadNextVideo(&a) && whole.ReadNextVideo(&b)) << i;
        // The writer pads each frame to four bytes with zeros.
        const Bytes onCard = AsBytes(a->data, a->dataSize);
        Bytes exported = AsBytes(b->data, b->dataSize);
        ASSERT_EQ(exported.size(), (onCard.size() + 3) / 4 * 4) << i;
        EXPECT_TRUE(std::all_of(exported.begin() + onCard.size(), exported.end(), [](uint8_t v) { return v == 0; }));
        exported.resize(onCard.size());
        EXPECT_TRUE(exported == onCard) << "frame " << i;
    }
    card.ReleaseFrame(a);
    whole.ReleaseFrame(b);
    card.AVIDec::Close();
    theQDiskSystem.CloseAll();

    // Each one-camera file shows its own half of the whole picture.
    const std::string wholeFile = Out("whole-0.avi");
    const double right = Psnr(Out("right-0.avi"), wholeFile, "crop=640:480:640:0");
    const double left = Psnr(Out("left-0.avi"), wholeFile, "crop=640:480:0:0");
    const double crossed = Psnr(Out("right-0.avi"), wholeFile, "crop=640:480:0:0");
    EXPECT_GT(right, 30) << "the right camera";
    EXPECT_GT(left, 30) << "the left camera";
    EXPECT_LT(crossed, right - 5) << "the halves differ, so a wrong half shows";
}

// ---- Failures ------------------------------------------------------------------

class ExportFailure : public GroupExport {
protected:
    void SetUp() override
    {
        GroupExport::SetUp();
        Record(0, Short({1}));  // a small group A before a large group B
        for (int k = 1; k < 16; ++k)
            Record(k, Short({3, 3}));
        m_before = CardState();
    }
    // The job failed as the owner sees it, and the file it was writing is gone.
    void ExpectFailedWithoutFiles()
    {
        EXPECT_EQ(owner.sink.Count(WM_JOB_DONE), 0) << "a failed export never reports success";
        EXPECT_EQ(owner.sink.Last().message, uint32_t(WM_SOURCE_ERROR));
        EXPECT_EQ(owner.sink.Last().lParam, -9);
        EXPECT_FALSE(fs::exists(Out("B-0.avi"))) << "an unfinished file is removed";
        EXPECT_FALSE(fs::exists(Out("B-1.avi")));
        EXPECT_EQ(CardState(), m_before) << "nothing on the card changes";
    }
    // Group A's file was closed before the failure: it stays, and it is whole.
    void ExpectFirstFileKept()
    {
        EXPECT_EQ(zrtest::ProbeStream(Out("A-0.avi"), 0, "nb_frames"), "1");
    }
    Bytes m_before;
};

TEST_F(ExportFailure, AFullDiskEndsTheJobWithTheCapacityMessage)
{
    // No file may grow past 1 MiB, as on a disk that fills up: A fits, B does not.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveJobRecord groups[] = {Group(0, 1, "A"), Group(1, 15, "B")};
    const uint32_t end = Export(groups, 2);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(end, uint32_t(WM_SOURCE_ERROR));
    ExpectFailedWithoutFiles();
    ExpectFirstFileKept();
    const auto boxes = notifier.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Make sure the disk capacity is adequate !!");
    EXPECT_EQ(boxes[0].icon, platform::NoticeIcon::kInformation);
}

TEST_F(ExportFailure, AFolderThatCannotBeWrittenFailsTheJob)
{
    SaveJobRecord groups[] = {Group(0, 2, "no-such-folder/B")};
    ASSERT_EQ(Export(groups, 1), uint32_t(WM_SOURCE_ERROR));
    ExpectFailedWithoutFiles();
    EXPECT_FALSE(fs::exists(m_dir / "no-such-folder"));
}

TEST_F(ExportFailure, ACardThatFailsMidJobEndsItAndRemovesTheFileInHand)
{
    for (const bool pulled : {false, true}) {
        SCOPED_TRACE(pulled ? "card pulled" : "read error");
        auto plan = std::make_shared<testsupport::FaultPlan>();
        testsupport::ScopedFaultDevices faults(plan);
        // A read error inside the sixth recording, or the card gone from there on.
        const int64_t inside = zrfs::SlotStart(m_card.Volume(), 6) + 1536;
        if (!pulled)
            plan->failAtPosition = inside;
        SaveJobRecord groups[] = {Group(0, 1, "A"), Group(1, 15, "B")};
        StartJob(groups, 2);
        if (pulled) {
            ASSERT_TRUE(owner.sink.WaitFor(WM_JOB_PROGRESS, 2));  // A is done, B has begun
            plan->vanished = true;
        }
        ASSERT_EQ(JobEnd(), uint32_t(WM_SOURCE_ERROR));
        ExpectFailedWithoutFiles();
        ExpectFirstFileKept();
        EXPECT_FALSE(source.IsDeviceOpen()) << "the source lets the failed card go";
        source.Close();
        fs::remove(Out("A-0.avi"));
    }
}

TEST_F(ExportFailure, AChunkThatCannotBeReadEndsTheJobAfterTheChunksBeforeIt)
{
    // The second sound chunk of B's first recording: its first second is exported
    // and reported, however many chunks the export reads at once.
    int sound = 0;
    uint64_t at = 0;
    for (const zrcam::SlotPiece& piece : m_layouts[1].pieces) {
        for (size_t k = (512 - piece.offset % 512) % 512; sound < 2 && k + 4 <= piece.bytes.size(); k += 512) {
            if (std::memcmp(piece.bytes.data() + k, "01wb", 4) == 0 && ++sound == 2)
                at = piece.offset + k;
        }
    }
    ASSERT_EQ(sound, 2);
    auto plan = std::make_shared<testsupport::FaultPlan>();
    testsupport::ScopedFaultDevices faults(plan);
    plan->failAtPosition = zrfs::SlotStart(m_card.Volume(), 2) + int64_t(at);
    testsupport::TraceCapture trace;
    SaveJobRecord groups[] = {Group(0, 1, "A"), Group(1, 15, "B")};
    ASSERT_EQ(Export(groups, 2), uint32_t(WM_SOURCE_ERROR));
    EXPECT_EQ(owner.sink.Count(WM_JOB_PROGRESS), 2) << "one second of A, one of B";
    EXPECT_TRUE(trace.Contains("FATSaveByGroup - !CStoReader::ReadDevice 5"));
    ExpectFailedWithoutFiles();
    ExpectFirstFileKept();
}

TEST_F(ExportFailure, AStoppedJobStillClosesTheFileInHand)
{
    // Not a failure: a cancelled export ends normally with what it has.
    SaveJobRecord groups[] = {Group(0, 16)};
    StartJob(groups, 1);
    ASSERT_TRUE(owner.sink.WaitFor(WM_JOB_PROGRESS, 4));
    source.Stop(10000);
    ASSERT_EQ(owner.sink.Count(WM_JOB_DONE), 1);
    const std::string path = Out("B-0.avi");
    const int frames = std::stoi(zrtest::ProbeStream(path, 0, "nb_frames"));
    EXPECT_GE(frames, 6);
    EXPECT_LT(frames, 16 * 6);
    EXPECT_EQ(uint32_t{ReadBack(path).info.totalFrames}, uint32_t(frames));
}

}  // namespace
