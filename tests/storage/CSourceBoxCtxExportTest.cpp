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
#include "media/ImaAdpcmConvert.h"
#include "platform/Clock.h"
#include "platform/OwnerMessages.h"
#include "storage/AviWriteState.h"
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

// The sound packets of an exported file as our reader finds them.
std::vector<Bytes> FileSound(const std::string& path)
{
    std::vector<Bytes> sound;
    ZRAVICodec file;
    if (file.AVIDec::Open(path.c_str(), 1) != 0)
        return sound;
    MediaPacket* packet = nullptr;
    while (file.ReadAudio(&packet))
        sound.push_back(AsBytes(packet->payload, packet->payloadSize));
    file.FreePacket(packet);
    return sound;
}

// The video frames of an open reader, each as its chunk holds it.
std::vector<Bytes> VideoFrames(MediaDecoderInstance& reader)
{
    std::vector<Bytes> frames;
    MediaFrame* frame = nullptr;
    while (reader.ReadNextVideo(&frame))
        frames.push_back(AsBytes(frame->data, frame->dataSize));
    reader.ReleaseFrame(frame);
    return frames;
}

std::vector<Bytes> FileFrames(const std::string& path)
{
    ZRAVICodec file;
    return file.AVIDec::Open(path.c_str(), 1) == 0 ? VideoFrames(file) : std::vector<Bytes>{};
}

// The JPEG start and JFIF head of an exported file's first frame.
const Bytes kJfifHead = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46,
                         0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};

Bytes Joined(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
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
    // What `read` answers of recording k, opened straight from the card.
    template <typename Read>
    auto ReadCard(int k, Read read)
    {
        EXPECT_EQ(theQDiskSystem.Init(m_card.Letter()), QDiskSystem::kOpened);
        ZRCardAVICodec card;
        char name[16];
        std::snprintf(name, sizeof name, "PICT%04d", k + 1);
        EXPECT_EQ(card.AVIDec::Open(name, 1), 0) << name;
        auto result = read(card);
        card.AVIDec::Close();
        theQDiskSystem.CloseAll();
        return result;
    }
    // The video frames of recording k as the card holds them.
    std::vector<Bytes> CardFrames(int k) { return ReadCard(k, VideoFrames); }
    // Each audio chunk of recording k as our decoder turns it into 16-bit PCM.
    std::vector<Bytes> CardSound(int k)
    {
        return ReadCard(k, [](ZRCardAVICodec& card) {
            std::vector<Bytes> out;
            MediaPacket* packet = nullptr;
            while (card.ReadAudio(&packet)) {
                Bytes pcm(size_t{4} * packet->payloadSize);
                const int n = ImaAdpcmConvert(packet->payload, pcm.data(), int64_t(pcm.size()), kImaAdpcmToPcm,
                                              int32_t(packet->payloadSize), kImaAdpcmBlockAlign, 1, 0, 0, 0);
                pcm.resize(size_t(std::max(n, 0)));
                out.push_back(pcm);
            }
            card.FreePacket(packet);
            return out;
        });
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
            plan.audioRate = 8080;  // another sound format: a file of its own
        Record(k, plan);
    }
    const Bytes before = CardState();
    SaveJobRecord groups[] = {Group(0, 30)};
    ASSERT_EQ(Export(groups, 1), uint32_t(WM_JOB_DONE));
    EXPECT_EQ(owner.sink.Count(WM_JOB_STARTED), 1);
    EXPECT_EQ(owner.sink.Count(WM_JOB_PROGRESS), 30) << "one per second of sound";
    EXPECT_EQ(owner.queueResets, 1);
    EXPECT_FALSE(fs::exists(Out("B-4.avi")));

    const int ranges[][3] = {{0, 14, 16160}, {14, 28, 16160}, {28, 29, 16160}, {29, 30, 8080}};
    for (int f = 0; f < 4; ++f) {
        const std::string path = Out("B-" + std::to_string(f) + ".avi");
        SCOPED_TRACE(path);
        ASSERT_TRUE(fs::exists(path));
        const auto [from, to, rate] = ranges[f];
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "codec_name"), "mjpeg");
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "width"), "640");
        EXPECT_EQ(zrtest::ProbeStream(path, 1, "codec_name"), "pcm_s16le");
        EXPECT_EQ(zrtest::ProbeStream(path, 1, "sample_rate"), std::to_string(rate));
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "nb_frames"), std::to_string(Frames(from, to)));
        EXPECT_EQ(StreamBytes(path, 1), int64_t{2} * rate * (to - from)) << "a second of sound per recording";
        const double seconds = std::stod(zrtest::ProbeStream(path, 0, "duration"));
        EXPECT_NEAR(seconds, Frames(from, to) / 30.0, 0.001);

        const SideData side = ReadBack(path);
        ASSERT_TRUE(side.opened);
        EXPECT_EQ(AsBytes(side.gps.data(), side.gps.size() * sizeof(GpsRecord)), [&] {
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

    // The second file's pictures and sound are its recordings' on the card, in
    // order: each recording is read while the one before is still being written.
    std::vector<Bytes> cardFrames, cardSound;
    for (int k = 14; k < 28; ++k) {
        for (auto* to : {&cardFrames, &cardSound}) {
            const std::vector<Bytes> part = to == &cardFrames ? CardFrames(k) : CardSound(k);
            to->insert(to->end(), part.begin(), part.end());
        }
    }
    std::vector<Bytes> fileFrames = FileFrames(Out("B-1.avi"));
    ASSERT_EQ(fileFrames.size(), cardFrames.size());
    ASSERT_FALSE(fileFrames.empty());
    for (Bytes& frame : cardFrames)
        frame.resize((frame.size() + 3) / 4 * 4);  // a file's chunks are padded to 4 bytes
    fileFrames[0] = cardFrames[0];                 // the first frame's head is the file's own
    EXPECT_TRUE(fileFrames == cardFrames);
    EXPECT_TRUE(FileSound(Out("B-1.avi")) == cardSound);

    // Each file's sound is the card's, decoded at its recording's own rate.
    for (const int k : {28, 29}) {
        const std::vector<Bytes> sound = FileSound(Out("B-" + std::to_string(k - 26) + ".avi"));
        ASSERT_EQ(sound.size(), 1u) << k;
        EXPECT_NE(sound[0], Bytes(sound[0].size(), 0)) << k;
        EXPECT_EQ(sound, CardSound(k)) << k;
    }

    EXPECT_EQ(CardState(), before) << "an export never writes to the card";
    EXPECT_TRUE(notifier.Boxes().empty());
}

TEST_F(GroupExport, KeepsEachRecordingsSoundAtItsOwnRateAndStartsAFileWhereTheRateChanges)
{
    // 8080, 8080, 16160, a recording whose header claims 16160 over chunks of
    // half a second, 8080.
    const int rates[] = {8080, 8080, 16160, 8080, 8080};
    for (int k = 0; k < 5; ++k) {
        zrcam::RecordingPlan plan = Short({3, 2});
        plan.audioRate = rates[k];
        Record(k, plan);
    }
    const int32_t claimed = 16160;
    const int64_t rateAt = sizeof(AviFileHead) + sizeof(AviVideoStreamList) + offsetof(AviAudioStreamList, strf) +
                           offsetof(WaveFormat, samplesPerSec);
    m_card.Patch(zrfs::SlotStart(m_card.Volume(), 4) + rateAt, &claimed, sizeof claimed);

    SaveJobRecord groups[] = {Group(0, 5)};
    ASSERT_EQ(Export(groups, 1), uint32_t(WM_JOB_DONE));
    EXPECT_FALSE(fs::exists(Out("B-3.avi")));
    struct File {
        int from, to, rate;
    };
    for (int f = 0; f < 3; ++f) {
        const File file = std::vector<File>{{0, 2, 8080}, {2, 4, 16160}, {4, 5, 8080}}[f];
        const std::string path = Out("B-" + std::to_string(f) + ".avi");
        SCOPED_TRACE(path);
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "nb_frames"), std::to_string(Frames(file.from, file.to)));
        EXPECT_EQ(zrtest::ProbeStream(path, 1, "codec_name"), "pcm_s16le");
        EXPECT_EQ(zrtest::ProbeStream(path, 1, "sample_rate"), std::to_string(file.rate));
        EXPECT_EQ(zrtest::ProbeStream(path, 1, "channels"), "1");
        EXPECT_EQ(uint32_t{ReadBack(path).info.totalFrames}, Frames(file.from, file.to));

        // What ffmpeg decodes is what our decoder makes of the card's chunks.
        std::vector<Bytes> expected;
        for (int k = file.from; k < file.to; ++k) {
            for (Bytes second : CardSound(k)) {
                if (second.size() != size_t(2 * file.rate))
                    second.assign(size_t(2 * file.rate), 0);  // not a second at the file's rate
                expected.push_back(second);
            }
        }
        const std::string decoded = zrtest::RunCommand("ffmpeg -v error -i '" + path + "' -map 0:a -f s16le -");
        EXPECT_EQ(Bytes(decoded.begin(), decoded.end()), Joined(expected));
        EXPECT_EQ(FileSound(path), expected);
        const Bytes sound = Joined(expected);
        EXPECT_GT(std::count_if(sound.begin(), sound.end(), [](uint8_t b) { return b != 0; }), 2 * file.rate)
            << "a tone, not silence";
    }
    // The recording whose chunks are not a second at its stated rate is silent.
    const std::vector<Bytes> withClaim = FileSound(Out("B-1.avi"));
    ASSERT_EQ(withClaim.size(), 4u);
    EXPECT_EQ(withClaim[2], Bytes(32320, 0));
    EXPECT_EQ(withClaim[3], Bytes(32320, 0));
}

TEST_F(GroupExport, StartsANewFileBeforeARecordingWouldCarryTheFramesPast65535)
{
    // Tiny pictures, thousands to a second: the first two recordings fill a file
    // to exactly 65,535 frames. The third's index calls its one picture sound,
    // so it joins the file and its picture is left out; the fourth's single
    // frame would pass the limit and starts the next file.
    const std::vector<std::vector<int>> seconds = {
        std::vector<int>(15, 2000), std::vector<int>(15, 2369), {1}, {1}, {2}};
    for (int k = 0; k < 5; ++k) {
        zrcam::RecordingPlan plan = Short(seconds[size_t(k)]);
        plan.width = 16;
        plan.height = 16;
        Record(k, plan);
    }
    ASSERT_EQ(Frames(0, 2), 65535u);
    const zrcam::SlotPiece& index = m_layouts[2].pieces.at(2);
    ASSERT_EQ(std::memcmp(index.bytes.data(), "idx1", 4), 0);
    m_card.Patch(zrfs::SlotStart(m_card.Volume(), 3) + int64_t(index.offset) + 8, "01wb", 4);
    SaveJobRecord groups[] = {Group(0, 5)};
    ASSERT_EQ(Export(groups, 1), uint32_t(WM_JOB_DONE));
    EXPECT_FALSE(fs::exists(Out("B-2.avi")));

    struct File {
        int from, to;
        uint32_t frames;
    };
    for (int f = 0; f < 2; ++f) {
        const File file = std::vector<File>{{0, 3, 65535}, {3, 5, Frames(3, 5)}}[size_t(f)];
        const auto [from, to, frames] = file;
        const std::string path = Out("B-" + std::to_string(f) + ".avi");
        SCOPED_TRACE(path);
        int64_t pictures = 0;
        for (const auto& p : zrtest::ProbePackets(path))
            pictures += p.stream == 0;
        EXPECT_EQ(pictures, int64_t{frames}) << "ffprobe reads every frame";
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "nb_frames"), std::to_string(frames));

        const SideData side = ReadBack(path);
        EXPECT_EQ(uint32_t{side.info.totalFrames}, frames);
        const auto gps = ExpectedGps(from, to);
        EXPECT_EQ(AsBytes(side.gps.data(), side.gps.size() * sizeof(GpsRecord)),
                  AsBytes(gps.data(), gps.size() * sizeof(GpsRecord)));
        const auto rising = [](const auto& records) {
            return std::adjacent_find(records.begin(), records.end(),
                                      [](const auto& a, const auto& b) { return b.index <= a.index; }) == records.end();
        };
        EXPECT_TRUE(rising(side.gps));
        EXPECT_TRUE(rising(side.gsensor));
        EXPECT_FALSE(side.gsensor.empty());
    }
    const SideData last = ReadBack(Out("B-1.avi"));
    ASSERT_FALSE(last.gps.empty());
    EXPECT_EQ(int{last.gps.back().index}, 1) << "the last recording follows the one frame";
}

TEST_F(GroupExport, GivesEachFilesFirstFrameAJfifHeadOnlyInPlaceOfAShortApp0)
{
    // The first picture's first segment as the camera writes it ("AVI1", length
    // 16), then two others: an APP1 of the same length, an APP0 of another.
    struct Case {
        const char* base;
        Bytes segment;  // the four bytes after the JPEG start
        bool replaced;
    };
    const Case cases[] = {{"camera", {0xFF, 0xE0, 0x00, 0x10}, true},
                          {"app1", {0xFF, 0xE1, 0x00, 0x10}, false},
                          {"app0-18", {0xFF, 0xE0, 0x00, 0x12}, false}};
    std::vector<SaveJobRecord> groups;
    for (int k = 0; k < 3; ++k) {
        Record(k, Short({3}));
        m_card.Patch(zrfs::SlotStart(m_card.Volume(), k + 1) + 512 + 8 + 2, cases[k].segment.data(), 4);
        groups.push_back(Group(k, 1, cases[k].base));
    }
    // Two files of one group: the second file's first frame gets the head too.
    for (int k = 3; k < 18; ++k)
        Record(k, Short({2}));
    groups.push_back(Group(3, 15, "long"));
    ASSERT_EQ(Export(groups.data(), int(groups.size())), uint32_t(WM_JOB_DONE));

    const auto expect = [&](const std::string& path, int k, bool replaced) {
        SCOPED_TRACE(path);
        std::vector<Bytes> card = CardFrames(k);
        ASSERT_FALSE(card.empty());
        ASSERT_GE(card[0].size(), kJfifHead.size());
        if (replaced)
            std::copy(kJfifHead.begin(), kJfifHead.end(), card[0].begin());
        for (Bytes& frame : card)
            frame.resize((frame.size() + 3) / 4 * 4, 0);  // the writer pads to four bytes
        const std::vector<Bytes> exported = FileFrames(path);
        ASSERT_GE(exported.size(), card.size());
        for (size_t i = 0; i < card.size(); ++i)
            EXPECT_TRUE(exported[i] == card[i]) << "frame " << i;
    };
    for (int k = 0; k < 3; ++k)
        expect(Out(std::string(cases[k].base) + "-0.avi"), k, cases[k].replaced);
    expect(Out("long-0.avi"), 3, true);
    expect(Out("long-1.avi"), 17, true);
    EXPECT_EQ(zrtest::ProbeStream(Out("long-1.avi"), 0, "nb_frames"), "2");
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
    for (const Case c :
         {Case{0, "whole", "1280"}, Case{3, "whole3", "1280"}, Case{6, "right", "640"}, Case{1, "left", "640"}}) {
        owner.channelChoice = c.choice;  // only the low two bits count: 6 is the right camera
        SaveJobRecord groups[] = {Group(0, 2, c.base)};
        ASSERT_EQ(Export(groups, 1), uint32_t(WM_JOB_DONE)) << c.base;
        const std::string path = Out(std::string(c.base) + "-0.avi");
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "width"), c.width) << c.base;
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "height"), "480") << c.base;
        EXPECT_EQ(zrtest::ProbeStream(path, 0, "nb_frames"), std::to_string(Frames(0, 2))) << c.base;
        EXPECT_EQ(ReadBack(path).gps.size(), m_layouts[0].gps.size() * 2) << c.base;
    }

    // Copied frames are the card's own bytes, but for the first one's JFIF head.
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
        Bytes onCard = AsBytes(a->data, a->dataSize);
        if (i == 0)
            std::copy(kJfifHead.begin(), kJfifHead.end(), onCard.begin());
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

    // The encoder begins its pictures with a comment, not an APP0: the first
    // picture stays as encoded, like the others.
    for (const char* half : {"right-0.avi", "left-0.avi"}) {
        const std::vector<Bytes> encoded = FileFrames(Out(half));
        ASSERT_GE(encoded.size(), 2u) << half;
        ASSERT_GE(encoded[0].size(), kJfifHead.size()) << half;
        EXPECT_EQ(Bytes(encoded[0].begin(), encoded[0].begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xFE})) << half;
        EXPECT_TRUE(std::equal(encoded[0].begin(), encoded[0].begin() + 20, encoded[1].begin())) << half;
    }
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
    void ExpectFirstFileKept() { EXPECT_EQ(zrtest::ProbeStream(Out("A-0.avi"), 0, "nb_frames"), "1"); }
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
