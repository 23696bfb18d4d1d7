/*
 * Lays out a small AVI file in memory from queued chunks, and adds the file and byte helpers that
 * go with it. The queueing calls only store payloads; Build() then reads the public fields and
 * writes the header list, the "movi" list and, if wanted, the index. So fields may still change
 * until Build(), except videoId, which Video() copies into its chunk. Lists are built from the
 * inside out, since a list's head needs the size of its children. Numbers and structs are copied
 * as they lie in memory, which gives little-endian files on a little-endian host.
 */
#include "support/AviBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "storage/LittleEndian.h"

namespace zrtest {

namespace {

void Append(Bytes& out, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

void AppendU32(Bytes& out, uint32_t v) { Append(out, &v, 4); }

// The size field holds n without the pad byte: a padded payload of 101 bytes takes 8 + 101 + 1 =
// 110 bytes but still says 101. Without padding the next chunk starts at an odd position.
void AppendChunk(Bytes& out, uint32_t id, const void* data, size_t n, bool pad)
{
    AppendU32(out, id);
    AppendU32(out, static_cast<uint32_t>(n));
    Append(out, data, n);
    if (pad && (n & 1))
        out.push_back(0);
}

// A list: "LIST" or "RIFF", size, type, then the children already laid out.
Bytes List(uint32_t id, uint32_t type, const Bytes& children)
{
    Bytes out;
    AppendU32(out, id);
    // The size covers the type code and the children but not the id and the size field, so an
    // empty list says 4.
    AppendU32(out, static_cast<uint32_t>(children.size() + 4));
    AppendU32(out, type);
    Append(out, children.data(), children.size());
    return out;
}

// After the number comes a pattern that depends on it, so mixed-up or shifted payloads show: in
// payload 2, byte 4 is 2 * 7 + 4 = 18. A size below 4 keeps only the number's first bytes, and 0
// gives an empty payload.
Bytes Numbered(uint32_t number, uint32_t size)
{
    Bytes b(size, 0);
    for (uint32_t i = 4; i < size; ++i)
        b[i] = static_cast<uint8_t>(number * 7 + i);
    std::memcpy(b.data(), &number, std::min<uint32_t>(4, size));
    return b;
}

}  // namespace

AviBuilder& AviBuilder::Video(uint32_t size)
{
    // Numbers start at 0 and run separately for video and audio. Chunk() advances neither, even
    // when it is given a video id.
    m_chunks.push_back({videoId, Numbered(m_videoCount++, size)});
    return *this;
}

AviBuilder& AviBuilder::Audio(uint32_t size)
{
    m_chunks.push_back({FourCC("01wb"), Numbered(m_audioCount++, size)});
    return *this;
}

AviBuilder& AviBuilder::Chunk(uint32_t id, Bytes payload)
{
    m_chunks.push_back({id, std::move(payload)});
    return *this;
}

// The counts {2, 1} give video 0, video 1, audio 0, video 2, audio 1. A second with 0 frames still
// gets its audio chunk.
AviBuilder& AviBuilder::CameraSeconds(const std::vector<int>& framesPerSecond, uint32_t videoSize, uint32_t audioSize)
{
    for (int frames : framesPerSecond) {
        for (int i = 0; i < frames; ++i)
            Video(videoSize);
        Audio(audioSize);
    }
    return *this;
}

Bytes AviBuilder::Headers() const
{
    AviMainHeader avih{};
    avih.microSecPerFrame = microSecPerFrame;
    // Any value from 0 up is written as it is, so a header can disagree with the chunks that
    // follow.
    avih.totalFrames = totalFrames < 0 ? uint32_t(m_videoCount) : uint32_t(totalFrames);
    avih.streams = audio ? 2 : 1;
    avih.width = uint32_t(width);
    avih.height = uint32_t(height);
    AviStreamHeader vs{};
    vs.type = FourCC("vids");
    vs.handler = handler;
    vs.scale = scale;
    vs.rate = rate;
    vs.length = avih.totalFrames;
    BitmapInfoHeader bih{};
    bih.size = sizeof bih;
    bih.width = width;
    bih.height = height;
    bih.planes = 1;
    bih.bitCount = bitCount;
    bih.compression = handler;

    Bytes video;
    AppendChunk(video, FourCC("strh"), &vs, sizeof vs, false);
    AppendChunk(video, FourCC("strf"), &bih, sizeof bih, false);
    Bytes hdrl;
    AppendChunk(hdrl, FourCC("avih"), &avih, sizeof avih, false);
    Bytes strlV = List(FourCC("LIST"), FourCC("strl"), video);
    Append(hdrl, strlV.data(), strlV.size());
    // Turning audio off drops only the stream's headers; audio chunks already queued stay in
    // "movi".
    if (audio) {
        AviStreamHeader as{};
        as.type = FourCC("auds");
        // Keeps the scale from being 0, as rate / scale is the number of blocks per second: 8080 /
        // 256 with the default wave.
        as.scale = wave.blockAlign ? wave.blockAlign : 1;
        as.rate = wave.avgBytesPerSec;
        Bytes sound;
        AppendChunk(sound, FourCC("strh"), &as, sizeof as, false);
        AppendChunk(sound, FourCC("strf"), &wave, sizeof wave, false);
        Bytes strlA = List(FourCC("LIST"), FourCC("strl"), sound);
        Append(hdrl, strlA.data(), strlA.size());
    }
    return List(FourCC("LIST"), FourCC("hdrl"), hdrl);
}

// 12 bytes of RIFF id, size and form, then the header list, then the id and size of the "movi"
// list. Index offsets count from this position.
int64_t AviBuilder::MoviPosition() const { return 12 + int64_t(Headers().size()) + 8; }

Bytes AviBuilder::Build() const
{
    Bytes movi, idx1;
    uint32_t offset = 4;  // from the "movi" list type to the first chunk head
    for (const auto& c : m_chunks) {
        AVIINDEX_ENTRY e{c.id, 0x10, offset, uint32_t(c.payload.size())};
        Append(idx1, &e, sizeof e);
        AppendChunk(movi, c.id, c.payload.data(), c.payload.size(), padOddChunks);
        // Taken from the bytes really written, so a pad byte moves the next entry too. A first
        // chunk of 100 bytes fills 108, and the second entry says 112.
        offset = uint32_t(movi.size()) + 4;
    }
    Bytes body = Headers();
    Bytes moviList = List(FourCC("LIST"), FourCC("movi"), movi);
    Append(body, moviList.data(), moviList.size());
    if (index)
        AppendChunk(body, FourCC("idx1"), idx1.data(), idx1.size(), false);
    return List(FourCC("RIFF"), form, body);
}

// Returns void because ASSERT_TRUE needs that; a failure ends this function but not the calling
// test.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened gives an empty vector, just like an empty file.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string TempPath(const std::string& name)
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string tag = info ? std::string(info->test_suite_name()) + "_" + info->name() + "_" : "";
    // Names of parameterized tests contain slashes, which would otherwise be taken for folders.
    for (char& c : tag)
        if (c == '/')
            c = '_';
    return testing::TempDir() + "zr_" + tag + name;
}

void PutU32(Bytes& bytes, size_t pos, uint32_t value) { le::Write(bytes.data(), pos, value); }

uint32_t GetU32(const uint8_t* p) { return le::Read<uint32_t>(p, 0); }

int64_t FindFourCC(const Bytes& bytes, const char (&code)[5], size_t from)
{
    // Adding 4 to i, instead of subtracting it from the size, keeps buffers shorter than 4 bytes
    // from wrapping around. The search goes byte by byte and can also match inside a payload.
    for (size_t i = from; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, code, 4) == 0)
            return int64_t(i);
    return -1;
}

}  // namespace zrtest
