#include "RecordingSlot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ImaAdpcmEncoder.h"
#include "storage/AviWriteState.h"

namespace zrcam {

namespace {

constexpr uint32_t kEntryFlags = 16;

void Put(std::vector<uint8_t>& b, size_t pos, const void* data, size_t n)
{
    if (b.size() < pos + n)
        b.resize(pos + n);
    std::memcpy(b.data() + pos, data, n);
}

template <typename T>
void PutValue(std::vector<uint8_t>& b, size_t pos, const T& value)
{
    Put(b, pos, &value, sizeof value);
}

std::vector<int> Seconds(const RecordingSpec& spec)
{
    return spec.framesPerSecond.empty() ? std::vector<int>(size_t(spec.seconds), spec.fps) : spec.framesPerSecond;
}

// The 512-byte header sector: an ordinary AVI header, then the camera's own
// fields inside a JUNK chunk up to the movie list at 500.
std::vector<uint8_t> HeaderSector(const RecordingSpec& spec, uint32_t totalFrames, uint32_t audioChunks,
                                  uint32_t moviSize, uint32_t riffSize)
{
    std::vector<uint8_t> h(512, 0);
    AviFileHead head{};
    head.riff = {{avi::kRiff, riffSize}, avi::kAvi};
    head.hdrl = {{avi::kList, 276}, FourCC("hdrl")};
    head.avihHead = {avi::kAvih, sizeof(AviMainHeader)};
    head.avih.microSecPerFrame = uint32_t(1000000 / spec.fps);
    head.avih.flags = 0x10;
    head.avih.totalFrames = totalFrames;
    head.avih.streams = 2;
    head.avih.width = uint32_t(spec.width);
    head.avih.height = uint32_t(spec.height);
    PutValue(h, 0, head);

    AviVideoStreamList video{};
    video.strl = {{avi::kList, 108}, FourCC("strl")};
    video.strhHead = {avi::kStrh, sizeof(AviStreamHeader)};
    video.strh.type = avi::kVids;
    video.strh.handler = avi::kMjpg;
    video.strh.scale = 1;
    video.strh.rate = uint32_t(spec.fps);
    video.strh.length = totalFrames;
    video.strfHead = {avi::kStrf, sizeof(BitmapInfoHeader)};
    video.strf = {40, spec.width, spec.height, 1, 24, avi::kMjpg, uint32_t(spec.width * spec.height * 3), 0, 0, 0, 0};
    PutValue(h, 88, video);

    AviAudioStreamList audio{};
    const uint32_t blocks = uint32_t(spec.audioRate / 505);
    audio.strl = {{avi::kList, 84}, FourCC("strl")};
    audio.strhHead = {avi::kStrh, sizeof(AviStreamHeader)};
    audio.strh.type = avi::kAuds;
    audio.strh.scale = 256;
    audio.strh.rate = blocks * 256;
    audio.strh.length = audioChunks * blocks;
    audio.strh.sampleSize = 256;
    audio.strfHead = {avi::kStrf, sizeof(WaveFormat)};
    audio.strf = {17, 1, uint32_t(spec.audioRate), blocks * 256, 256, 4};
    PutValue(h, 204, audio);

    PutValue(h, 296, AviChunkHead{FourCC("JUNK"), 196});
    PutValue(h, 310, spec.time);
    Put(h, 317, spec.gains, 3);
    h[321] = spec.group;
    PutValue(h, 408, uint32_t(totalFrames / 30 * 32));
    PutValue(h, 500, AviListHead{{avi::kList, moviSize}, avi::kMovi});
    return h;
}

// Appends a chunk at `pos` (a 512-byte boundary), padded to the next boundary.
void AddChunk(std::vector<uint8_t>& data, size_t pos, uint32_t id, const std::vector<uint8_t>& payload)
{
    const uint32_t size = uint32_t(payload.size());
    const uint32_t stride = (size + 8 + 511) & ~511u;
    data.resize(pos + stride, 0);
    PutValue(data, pos, AviChunkHead{id, size});
    if (size)
        Put(data, pos + 8, payload.data(), size);
}

std::vector<uint8_t> Block(uint32_t magic, const void* payload, uint32_t size, const uint32_t* third)
{
    std::vector<uint8_t> b;
    PutValue(b, 0, magic);
    PutValue(b, 4, size);
    size_t head = 8;
    if (third) {
        PutValue(b, 8, *third);
        head = 12;
    }
    if (size)
        Put(b, head, payload, size);
    return b;
}

bool IsFlash(const RecordingSpec& spec, int frame)
{
    return std::find(spec.flashFrames.begin(), spec.flashFrames.end(), frame) != spec.flashFrames.end();
}

// Second `second` of sound: the steady tone, or silence with a click at each
// flash that falls in it.
std::vector<int16_t> SecondOfSound(const RecordingSpec& spec, int second)
{
    if (spec.flashFrames.empty())
        return Tone(spec.audioRate, 1.0, 440);
    std::vector<int16_t> sound(size_t(spec.audioRate), 0);
    const int clickSamples = spec.audioRate / 100;  // 10 ms of a 1 kHz square at full swing
    for (int frame : spec.flashFrames) {
        const long start = std::lround(double(frame) / spec.fps * spec.audioRate) - long(second) * spec.audioRate;
        for (long i = 0; i < clickSamples; ++i)
            if (start + i >= 0 && start + i < spec.audioRate)
                sound[size_t(start + i)] = int16_t((i * 2000 / spec.audioRate) % 2 == 0 ? 24000 : -24000);
    }
    return sound;
}

}  // namespace

std::vector<GpsRecord> TrackFor(const RecordingSpec& spec)
{
    std::vector<GpsRecord> track;
    if (!spec.gps)
        return track;
    const auto seconds = Seconds(spec);
    const double stepKm = spec.speedKmh / 3600.0;
    const double heading = spec.headingDeg * M_PI / 180;
    int frame = 0;
    for (size_t s = 0; s < seconds.size(); ++s) {
        const double lat = spec.latitude + stepKm * double(s) * std::cos(heading) / 111.32;
        const double lon = spec.longitude + stepKm * double(s) * std::sin(heading) /
                                                (111.32 * std::cos(spec.latitude * M_PI / 180));
        // ddmm.mmmm as a whole part and four fraction digits.
        auto whole = [](double v) {
            const double a = std::fabs(v);
            return uint16_t(std::floor(a) * 100 + std::floor((a - std::floor(a)) * 60));
        };
        auto fraction = [](double v) {
            const double minutes = (std::fabs(v) - std::floor(std::fabs(v))) * 60;
            return uint16_t(std::lround((minutes - std::floor(minutes)) * 10000) % 10000);
        };
        GpsRecord r{};
        r.index = uint16_t(frame);
        r.status = 'A';
        r.latInt = whole(lat);
        r.latFrac = fraction(lat);
        r.latDigits = 4;
        r.latHemisphere = lat >= 0 ? 'N' : 'S';
        r.lonInt = whole(lon);
        r.lonFrac = fraction(lon);
        r.lonDigits = 4;
        r.lonHemisphere = lon >= 0 ? 'E' : 'W';
        const double knots = spec.speedKmh / 1.852;
        r.speedInt = uint16_t(std::floor(knots));
        r.speedFrac = uint8_t(std::lround((knots - std::floor(knots)) * 10) % 10);
        r.speedDigits = 1;
        r.fourth = uint16_t(spec.headingDeg);
        r.fixTime = spec.time;
        r.fixTime.second = uint8_t((spec.time.second + s) % 60);
        track.push_back(r);
        frame += seconds[s];
    }
    return track;
}

std::vector<GSensorSample> GSensorFor(const RecordingSpec& spec)
{
    std::vector<GSensorSample> samples;
    if (!spec.gsensor)
        return samples;
    int frames = 0;
    for (int n : Seconds(spec))
        frames += n;
    const int capacity = int((kBlockCapacity - 8) / sizeof(GSensorSample));
    for (int f = 0; f < frames && f < capacity; ++f) {
        const double t = double(f) / spec.fps;
        samples.push_back({uint16_t(f), int16_t(std::lround(200 * std::sin(t))),
                           int16_t(std::lround(150 * std::cos(1.3 * t))), int16_t(1000 + std::lround(40 * std::sin(3 * t)))});
    }
    return samples;
}

bool FitsSlot(uint64_t chunkBytes, uint64_t indexEntries)
{
    return 512 + chunkBytes + 8 + indexEntries * sizeof(AVIINDEX_ENTRY) <= kIqBlock;
}

SlotLayout BuildRecordingSlot(const RecordingSpec& spec)
{
    SlotLayout out;
    CameraPictureMaker pictures(spec.width, spec.height, spec.twoCameras, spec.quality);
    if (!pictures.Ok()) {
        out.error = "the MJPEG encoder could not be opened";
        return out;
    }
    std::vector<uint8_t> chunks;
    std::vector<AVIINDEX_ENTRY> index;
    const auto seconds = Seconds(spec);
    const std::vector<uint8_t> tone = EncodeImaAdpcm(SecondOfSound(spec, 0));
    int frame = 0;
    for (size_t second = 0; second < seconds.size(); ++second) {
        const int framesThisSecond = seconds[second];
        for (int i = 0; i < framesThisSecond; ++i, ++frame) {
            const uint32_t offset = uint32_t(512 + chunks.size() - 508);
            const std::vector<uint8_t> jpeg = IsFlash(spec, frame) ? pictures.White(frame) : pictures.Frame(frame);
            AddChunk(chunks, chunks.size(), avi::kVideoDc, jpeg);
            index.push_back({avi::kVideoDc, kEntryFlags, offset, uint32_t(jpeg.size())});
            for (int r : spec.repeatedFrames)
                if (r == frame)
                    index.push_back(index.back());
        }
        const std::vector<uint8_t> sound =
            spec.flashFrames.empty() ? tone : EncodeImaAdpcm(SecondOfSound(spec, int(second)));
        const uint32_t offset = uint32_t(512 + chunks.size() - 508);
        AddChunk(chunks, chunks.size(), avi::kAudioWb, sound);
        index.push_back({avi::kAudioWb, kEntryFlags, offset, uint32_t(sound.size())});
        if (!FitsSlot(chunks.size(), index.size())) {
            out.error = "the recording does not fit its slot";
            return out;
        }
    }
    for (const auto& e : index)
        out.videoEntries += e.chunkId == avi::kVideoDc;
    out.chunkBytes = uint32_t(chunks.size());
    const uint32_t moviSize = uint32_t(4 + chunks.size());
    std::vector<uint8_t> idx1;
    PutValue(idx1, 0, AviChunkHead{avi::kIdx1, uint32_t(index.size() * 16)});
    Put(idx1, 8, index.data(), index.size() * 16);
    const uint32_t riffSize = uint32_t(512 + chunks.size() + idx1.size() - 8);
    out.pieces.push_back({0, HeaderSector(spec, out.videoEntries, uint32_t(seconds.size()), moviSize, riffSize)});
    out.pieces.push_back({512, std::move(chunks)});
    out.pieces.push_back({508 + uint64_t(moviSize), std::move(idx1)});

    out.gps = TrackFor(spec);
    out.gsensor = GSensorFor(spec);
    if (spec.iq) {
        std::vector<uint8_t> iq(24 * seconds.size(), 0x5A);
        for (size_t s = 0; s < seconds.size(); ++s)
            PutValue(iq, 24 * s, uint16_t(s * spec.fps));
        const uint32_t third = 1;
        out.pieces.push_back({kIqBlock, Block(FourCC("ZRIQ"), iq.data(), uint32_t(iq.size()), &third)});
    }
    if (!out.gsensor.empty())
        out.pieces.push_back({kGSensorBlock, Block(FourCC("ZRGS"), out.gsensor.data(),
                                                   uint32_t(out.gsensor.size() * sizeof(GSensorSample)), nullptr)});
    if (!out.gps.empty())
        out.pieces.push_back(
            {kGpsBlock, Block(FourCC("ZRGI"), out.gps.data(), uint32_t(out.gps.size() * sizeof(GpsRecord)), nullptr)});
    return out;
}

}  // namespace zrcam
