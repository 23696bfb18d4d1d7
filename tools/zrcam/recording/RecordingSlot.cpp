/*
 * Turns a RecordingPlan into the byte pieces of one slot, each with its offset from the slot's
 * start. BuildRecordingSlot collects chunks and index entries second by second first, because the
 * header needs their final sizes and counts, and then adds the side blocks. Pictures, GPS track
 * and G-sensor samples all take their frame counts from Seconds, so their frame numbers agree. On
 * an error the layout has no pieces.
 */
#include "RecordingSlot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ImaAdpcmEncoder.h"
#include "storage/AviWriteState.h"

namespace zrcam {

namespace {

constexpr uint32_t kEntryFlags = 16;

// Grows the buffer when needed, so callers can write at or past its end; a gap before `pos` is
// filled with zeros.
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

std::vector<int> Seconds(const RecordingPlan& plan)
{
    return plan.framesPerSecond.empty() ? std::vector<int>(size_t(plan.seconds), plan.fps) : plan.framesPerSecond;
}

// The header sector that opens the slot.
std::vector<uint8_t> HeaderSector(const RecordingPlan& plan, uint32_t totalFrames, uint32_t audioChunks,
                                  uint32_t moviSize, uint32_t riffSize)
{
    zrfs::SlotHeader h{};
    AviFileHead& head = h.file;
    head.riff = {{avi::kRiff, riffSize}, avi::kAvi};
    // A list size leaves out its own 8-byte head but counts the 4-byte type: 4 for hdrl, 64 for
    // avih, 116 for the video list and 92 for the sound list make 276. Changing one of these
    // structs means changing these constants.
    head.hdrl = {{avi::kList, 276}, FourCC("hdrl")};
    head.avihHead = {avi::kAvih, sizeof(AviMainHeader)};
    head.avih.microSecPerFrame = uint32_t(1000000 / plan.fps);
    head.avih.flags = 0x10;
    // Damage clears only this count and the video stream's length; the sound length, frame mark
    // and list sizes keep their values.
    head.avih.totalFrames = plan.damaged ? 0 : totalFrames;
    head.avih.streams = 2;
    head.avih.width = uint32_t(plan.width);
    head.avih.height = uint32_t(plan.height);

    AviVideoStreamList& video = h.video;
    video.strl = {{avi::kList, 108}, FourCC("strl")};
    video.strhHead = {avi::kStrh, sizeof(AviStreamHeader)};
    video.strh.type = avi::kVids;
    video.strh.handler = avi::kMjpg;
    video.strh.scale = 1;
    video.strh.rate = uint32_t(plan.fps);
    video.strh.length = plan.damaged ? 0 : totalFrames;
    video.strfHead = {avi::kStrf, sizeof(BitmapInfoHeader)};
    video.strf = {40, plan.width, plan.height, 1, 24, avi::kMjpg, uint32_t(plan.width * plan.height * 3), 0, 0, 0, 0};

    AviAudioStreamList& audio = h.audio;
    // A 256-byte mono IMA ADPCM block holds 505 samples, one in its 4-byte head and 504 in the
    // rest, so 16160 Hz gives 32 blocks or 8192 bytes a second. Rate / scale is thus blocks a
    // second, and length counts blocks.
    const uint32_t blocks = uint32_t(plan.audioRate / 505);
    audio.strl = {{avi::kList, 84}, FourCC("strl")};
    audio.strhHead = {avi::kStrh, sizeof(AviStreamHeader)};
    audio.strh.type = avi::kAuds;
    audio.strh.scale = 256;
    audio.strh.rate = blocks * 256;
    audio.strh.length = audioChunks * blocks;
    audio.strh.sampleSize = 256;
    audio.strfHead = {avi::kStrf, sizeof(WaveFormat)};
    audio.strf = {17, 1, uint32_t(plan.audioRate), blocks * 256, 256, 4};

    h.junk = {FourCC("JUNK"), 196};
    h.time = plan.time;
    std::memcpy(h.gains, plan.gains, sizeof h.gains);
    h.group = plan.group;
    // The division comes first to drop a partial group of 30: 95 frames give 3 * 32 = 96.
    h.frameMark = totalFrames / 30 * 32;
    h.movie = {{avi::kList, moviSize}, avi::kMovi};
    std::vector<uint8_t> bytes;
    PutValue(bytes, 0, h);
    return bytes;
}

// Appends a chunk at `pos` (a 512-byte boundary), padded to the next boundary.
void AddChunk(std::vector<uint8_t>& data, size_t pos, uint32_t id, const std::vector<uint8_t>& payload)
{
    const uint32_t size = uint32_t(payload.size());
    // The 8-byte head counts towards the padding: a payload of 504 bytes takes 512, one of 505
    // takes 1024. The head itself states the unpadded size.
    const uint32_t stride = (size + 8 + 511) & ~511u;
    data.resize(pos + stride, 0);
    PutValue(data, pos, AviChunkHead{id, size});
    if (size)
        Put(data, pos + 8, payload.data(), size);
}

// Lays out a side block as magic, payload size, the optional third word and the payload. The size
// never includes the head, whether that is 8 or 12 bytes.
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

bool IsFlash(const RecordingPlan& plan, int frame)
{
    return std::find(plan.flashFrames.begin(), plan.flashFrames.end(), frame) != plan.flashFrames.end();
}

// Second `second` of sound: the steady tone, or silence with a click at each
// flash that falls in it.
std::vector<int16_t> SecondOfSound(const RecordingPlan& plan, int second)
{
    if (plan.flashFrames.empty())
        return Tone(plan.audioRate, 1.0, 440);
    std::vector<int16_t> sound(size_t(plan.audioRate), 0);
    const int clickSamples = plan.audioRate / 100;  // 10 ms of a 1 kHz square at full swing
    for (int frame : plan.flashFrames) {
        // The click's start counted from this second's first sample: frame 45 at 30 fps and 16160
        // Hz is sample 24240, so 8080 in second 1. It can be negative or past the end; the bounds
        // check keeps the part inside, and a click across a boundary continues in the next
        // second's call.
        const long start = std::lround(double(frame) / plan.fps * plan.audioRate) - long(second) * plan.audioRate;
        for (long i = 0; i < clickSamples; ++i)
            if (start + i >= 0 && start + i < plan.audioRate)
                sound[size_t(start + i)] = int16_t((i * 2000 / plan.audioRate) % 2 == 0 ? 24000 : -24000);
    }
    return sound;
}

}  // namespace

std::vector<GpsRecord> TrackFor(const RecordingPlan& plan)
{
    std::vector<GpsRecord> track;
    if (!plan.gps)
        return track;
    const auto seconds = Seconds(plan);
    const double stepKm = plan.speedKmh / 3600.0;
    const double heading = plan.headingDeg * M_PI / 180;
    int frame = 0;
    for (size_t s = 0; s < seconds.size(); ++s) {
        // Each point is worked out from the start of the track, so rounding does not add up. A
        // degree of longitude shrinks with the cosine of the starting latitude.
        const double lat = plan.latitude + stepKm * double(s) * std::cos(heading) / 111.32;
        const double lon =
            plan.longitude + stepKm * double(s) * std::sin(heading) / (111.32 * std::cos(plan.latitude * M_PI / 180));
        // ddmm.mmmm as a whole part and four fraction digits, rounded as a whole
        // so that a fraction rounding up carries into the minutes and degrees.
        auto tenThousandthsOfMinutes = [](double v) { return std::llround(std::fabs(v) * 60 * 10000); };
        // 52.5163 degrees is 31509780 units: 52 degrees and 309780 left over, giving 5230 here and
        // 9780 from `fraction`. The sign survives only in the hemisphere letter.
        auto whole = [&](double v) {
            const long long units = tenThousandthsOfMinutes(v);
            return uint16_t(units / 600000 * 100 + units % 600000 / 10000);
        };
        auto fraction = [&](double v) { return uint16_t(tenThousandthsOfMinutes(v) % 10000); };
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
        const double knots = plan.speedKmh / 1.852;
        // Rounded before the split, so 50 km/h, or 26.998 knots, becomes 27 and 0, and the
        // fraction stays a single digit.
        const long tenthsOfKnots = std::lround(knots * 10);
        r.speedInt = uint16_t(tenthsOfKnots / 10);
        r.speedFrac = uint8_t(tenthsOfKnots % 10);
        r.speedDigits = 1;
        r.fourth = uint16_t(plan.headingDeg);
        r.fixTime = plan.time;
        r.fixTime.second = uint8_t((plan.time.second + s) % 60);
        track.push_back(r);
        // Makes the next record's index the first frame of its second: 0, 30, 60 at a steady 30
        // fps.
        frame += seconds[s];
    }
    return track;
}

std::vector<GSensorSample> GSensorFor(const RecordingPlan& plan)
{
    std::vector<GSensorSample> samples;
    if (!plan.gsensor)
        return samples;
    int frames = 0;
    for (int n : Seconds(plan))
        frames += n;
    // What fits after the block's 8-byte head; a longer recording gets samples for its first
    // frames only.
    const int capacity = int((zrfs::kSideBlockSize - 8) / sizeof(GSensorSample));
    for (int f = 0; f < frames && f < capacity; ++f) {
        const double t = double(f) / plan.fps;
        samples.push_back({uint16_t(f), int16_t(std::lround(200 * std::sin(t))),
                           int16_t(std::lround(150 * std::cos(1.3 * t))),
                           int16_t(1000 + std::lround(40 * std::sin(3 * t)))});
    }
    return samples;
}

bool FitsSlot(uint64_t chunkBytes, uint64_t indexEntries)
{
    // The 8 is the index chunk's head. The limit holds even for a plan without IQ data, and an
    // index ending exactly there still fits.
    return zrfs::kFirstChunk + chunkBytes + 8 + indexEntries * sizeof(AVIINDEX_ENTRY) <= uint64_t(zrfs::kIqBlock);
}

SlotLayout BuildRecordingSlot(const RecordingPlan& plan)
{
    SlotLayout out;
    CameraPictureMaker pictures(plan.width, plan.height, plan.twoCameras, plan.quality);
    if (!pictures.Ok()) {
        out.error = "the MJPEG encoder could not be opened";
        return out;
    }
    std::vector<uint8_t> chunks;
    std::vector<AVIINDEX_ENTRY> index;
    const auto seconds = Seconds(plan);
    const std::vector<uint8_t> tone = EncodeImaAdpcm(SecondOfSound(plan, 0));
    int frame = 0;
    std::vector<uint8_t> stillPicture;
    for (size_t second = 0; second < seconds.size(); ++second) {
        const int framesThisSecond = seconds[second];
        for (int i = 0; i < framesThisSecond; ++i, ++frame) {
            // Index offsets count from the movi type, not the file's start, and must be taken
            // before AddChunk grows the buffer.
            const uint32_t offset = uint32_t(zrfs::kFirstChunk + chunks.size() - zrfs::kMovieType);
            if (plan.still && stillPicture.empty())
                stillPicture = pictures.Frame(0);
            const std::vector<uint8_t> jpeg = IsFlash(plan, frame) ? pictures.White(frame)
                                              : plan.still         ? stillPicture
                                                                   : pictures.Frame(frame);
            AddChunk(chunks, chunks.size(), avi::kVideoDc, jpeg);
            index.push_back({avi::kVideoDc, kEntryFlags, offset, uint32_t(jpeg.size())});
            // A repeat adds another entry for the same chunk without storing the picture again.
            // The header's frame count includes it.
            for (int r : plan.repeatedFrames)
                if (r == frame)
                    index.push_back(index.back());
        }
        const std::vector<uint8_t> sound =
            plan.flashFrames.empty() ? tone : EncodeImaAdpcm(SecondOfSound(plan, int(second)));
        const uint32_t offset = uint32_t(zrfs::kFirstChunk + chunks.size() - zrfs::kMovieType);
        AddChunk(chunks, chunks.size(), avi::kAudioWb, sound);
        index.push_back({avi::kAudioWb, kEntryFlags, offset, uint32_t(sound.size())});
        // Checked after each second, so a plan that is far too long stops early instead of
        // encoding to its end.
        if (!FitsSlot(chunks.size(), index.size())) {
            out.error = "the recording does not fit its slot";
            return out;
        }
    }
    for (const auto& e : index)
        out.videoEntries += e.chunkId == avi::kVideoDc;
    out.chunkBytes = uint32_t(chunks.size());
    // The 4 is the movi type. Sizes are taken before the moves below empty the buffers.
    const uint32_t moviSize = uint32_t(4 + chunks.size());
    std::vector<uint8_t> idx1;
    PutValue(idx1, 0, AviChunkHead{avi::kIdx1, uint32_t(index.size() * 16)});
    Put(idx1, 8, index.data(), index.size() * 16);
    const uint32_t riffSize = uint32_t(zrfs::kFirstChunk + chunks.size() + idx1.size() - 8);
    out.pieces.push_back({0, HeaderSector(plan, out.videoEntries, uint32_t(seconds.size()), moviSize, riffSize)});
    out.pieces.push_back({zrfs::kFirstChunk, std::move(chunks)});
    out.pieces.push_back({zrfs::kMovieType + uint64_t(moviSize), std::move(idx1)});

    out.gps = TrackFor(plan);
    out.gsensor = GSensorFor(plan);
    if (plan.iq) {
        // One 24-byte record a second: a 16-bit s * fps, then 22 bytes left at the fill value.
        std::vector<uint8_t> iq(24 * seconds.size(), 0x5A);
        for (size_t s = 0; s < seconds.size(); ++s)
            PutValue(iq, 24 * s, uint16_t(s * plan.fps));
        const uint32_t third = 1;
        out.pieces.push_back({zrfs::kIqBlock, Block(zrfs::kIqMagic, iq.data(), uint32_t(iq.size()), &third)});
    }
    // Without samples no piece is made, so whatever the slot held there before stays.
    if (!out.gsensor.empty())
        out.pieces.push_back(
            {zrfs::kGSensorBlock, Block(zrfs::kGSensorMagic, out.gsensor.data(),
                                        uint32_t(out.gsensor.size() * sizeof(GSensorSample)), nullptr)});
    if (!out.gps.empty())
        out.pieces.push_back({zrfs::kGpsBlock, Block(zrfs::kGpsMagic, out.gps.data(),
                                                     uint32_t(out.gps.size() * sizeof(GpsRecord)), nullptr)});
    return out;
}

}  // namespace zrcam
