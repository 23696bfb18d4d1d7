#include "media/JpegFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "media/JpegTables.h"

namespace {

// JFIF APP0: version 1.1, no units, density 1 x 1.
constexpr uint8_t kJfifApp0[18] = {0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00,
                                   0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
// The EXIF file's JFIF APP0: version 1.2, units 2, densities 0.
constexpr uint8_t kExifJfifApp0[18] = {0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00,
                                       0x01, 0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

enum TiffType : uint16_t { kByte = 1, kAscii = 2, kLong = 4, kRational = 5 };

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void U8(uint8_t v) { m_out.push_back(v); }
    void U16(uint16_t v) { Bytes(&v, 2); }
    void U32(uint32_t v) { Bytes(&v, 4); }
    void Bytes(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        m_out.insert(m_out.end(), b, b + n);
    }
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
    {
        U16(tag);
        U16(type);
        U32(count);
        U32(value);
    }
    void Rational(uint32_t numerator, uint32_t denominator)
    {
        U32(numerator);
        U32(denominator);
    }

private:
    std::vector<uint8_t>& m_out;
};

uint32_t Ascii2(char c) { return uint32_t(uint8_t(c)); }  // the character, then zero bytes

// Whole degrees, minutes and seconds of a coordinate's magnitude.
void DegreesMinutesSeconds(LittleEndianWriter& w, double value)
{
    const double v = std::fabs(value);
    const double degrees = std::floor(v);
    const double minutes = std::floor((v - degrees) * 60);
    const double seconds = std::floor((v - degrees - minutes / 60) * 3600);
    w.Rational(uint32_t(degrees), 1);
    w.Rational(uint32_t(minutes), 1);
    w.Rational(uint32_t(std::max(0.0, seconds)), 1);
}

bool WriteAll(FILE* f, const void* data, size_t n) { return n == 0 || std::fwrite(data, n, 1, f) == 1; }

}  // namespace

size_t JpegPictureStart(const uint8_t* data, size_t size)
{
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return 0;
    size_t pos = 2;
    while (pos + 4 <= size && data[pos] == 0xFF && ((data[pos + 1] & 0xF0) == 0xE0 || data[pos + 1] == 0xFE)) {
        const size_t length = size_t(data[pos + 2]) << 8 | data[pos + 3];
        if (length < 2)
            return 0;
        pos += 2 + length;
    }
    return pos + 2 <= size && data[pos] == 0xFF ? pos : 0;
}

bool SaveJPEG(const uint8_t* frame, size_t size, const char* path)
{
    const size_t start = JpegPictureStart(frame, size);
    if (start == 0)
        return false;
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "SaveJPEG - Error creating file %s\n", path);
        return false;
    }
    static constexpr uint8_t kSoi[2] = {0xFF, 0xD8};
    const auto& dht = StandardDhtSegment();
    const bool ok = WriteAll(f, kSoi, 2) && WriteAll(f, kJfifApp0, sizeof kJfifApp0) &&
                    WriteAll(f, dht.data(), dht.size()) && WriteAll(f, frame + start, size - start);
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        std::fprintf(stderr, "SaveJPEG - Error writing to file %s\n", path);
        return false;
    }
    return true;
}

bool SaveJPEG2(const uint8_t* bytes, size_t size, const char* path)
{
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "SaveJPEG2 - Error creating file %s\n", path);
        return false;
    }
    const bool ok = WriteAll(f, bytes, size);
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        std::fprintf(stderr, "SaveJPEG2 - Error writing to file %s\n", path);
        return false;
    }
    return true;
}

std::vector<uint8_t> ExifGpsHead(const JpegGpsPosition& gps)
{
    std::vector<uint8_t> out = {0xFF, 0xD8};
    out.insert(out.end(), kExifJfifApp0, kExifJfifApp0 + sizeof kExifJfifApp0);
    const uint8_t app1[10] = {0xFF, 0xE1, 0x00, 180, 'E', 'x', 'i', 'f', 0, 0};
    out.insert(out.end(), app1, app1 + sizeof app1);
    LittleEndianWriter w(out);
    w.Bytes("II", 2);
    w.U16(42);
    w.U32(8);  // IFD0 at 8
    w.U16(1);
    w.Entry(0x8825, kLong, 1, 26);  // the GPS directory at 26
    w.U32(0);
    w.U16(7);
    w.Entry(0, kByte, 4, 0x00000202);  // version 2.2.0.0
    w.Entry(1, kAscii, 2, Ascii2(gps.latitude > 0 ? 'N' : 'S'));
    w.Entry(2, kRational, 3, 116);
    w.Entry(3, kAscii, 2, Ascii2(gps.longitude > 0 ? 'E' : 'W'));
    w.Entry(4, kRational, 3, 140);
    w.Entry(12, kAscii, 2, Ascii2('K'));  // km/h
    w.Entry(13, kRational, 1, 164);
    w.U32(0);
    DegreesMinutesSeconds(w, gps.latitude);
    DegreesMinutesSeconds(w, gps.longitude);
    w.Rational(uint32_t(std::floor(std::max(0.0, gps.speedKmh) * 10)), 10);
    return out;
}

int SaveExifJPEG(const uint8_t* picture, size_t size, const JpegGpsPosition& gps, const char* path)
{
    const size_t start = JpegPictureStart(picture, size);
    if (start == 0)
        return -1;
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "Error creating file %s\n", path);
        return -1;
    }
    const std::vector<uint8_t> head = ExifGpsHead(gps);
    const auto& dht = StandardDhtSegment();
    int result = 0;
    if (!(WriteAll(f, head.data(), head.size()) && WriteAll(f, dht.data(), dht.size()) &&
          WriteAll(f, picture + start, size - start))) {
        std::fprintf(stderr, "Error writing to file %s\n", path);
        result = -1;
    } else {
        std::printf("Wrote file %s\n", path);
    }
    if (std::fclose(f) != 0) {
        std::fprintf(stderr, "Error writing to file %s\n", path);
        if (result == 0)
            result = 1;
    }
    return result;
}
