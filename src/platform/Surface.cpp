/*
 * Builds pixel buffers in memory and fills them with a colour. Make checks the size before it
 * allocates, so the constructor only takes over a finished, zeroed buffer. Fill converts its
 * colour once through PixelOf and then writes row by row, stepping by the pitch.
 */
#include "platform/Surface.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

std::unique_ptr<Surface> Surface::Make(int32_t width, int32_t height, PixelFormat format, MakeResult* why)
{
    auto fail = [why](MakeResult r) {
        if (why)
            *why = r;
        return std::unique_ptr<Surface>();
    };
    if (width < 1 || height < 1 || width > kMaxEdge || height > kMaxEdge)
        return fail(MakeResult::InvalidParams);
    const size_t bytesPerPixel = format == PixelFormat::Rgb565 ? 2 : 4;
    const size_t bytes = size_t(width) * size_t(height) * bytesPerPixel;
    // The nothrow form yields null instead of an exception, which lets the shortage be reported
    // through `why`.
    std::unique_ptr<uint8_t[]> bits(new (std::nothrow) uint8_t[bytes]);
    if (!bits)
        return fail(MakeResult::OutOfMemory);
    std::memset(bits.get(), 0, bytes);
    if (why)
        *why = MakeResult::Ok;
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<Surface>(new Surface(width, height, format, std::move(bits)));
}

Surface::Surface(int32_t width, int32_t height, PixelFormat format, std::unique_ptr<uint8_t[]> bits)
    : m_width(width),
      m_height(height),
      m_pitch(width * (format == PixelFormat::Rgb565 ? 2 : 4)),
      m_format(format),
      m_bits(std::move(bits))
{
}

uint32_t Surface::PixelOf(ColorRef colour) const
{
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // Drops the low bits of each channel: pure red, 0x0000FF as a ColorRef, becomes 31 << 11 =
    // 0xF800 here and 0xFF0000 in the 32-bit format.
    if (m_format == PixelFormat::Rgb565)
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    return (r << 16) | (g << 8) | b;
}

void Surface::Fill(ColorRef colour)
{
    const uint32_t pixel = PixelOf(colour);
    for (int32_t y = 0; y < m_height; ++y) {
        uint8_t* row = m_bits.get() + size_t(y) * m_pitch;
        if (m_format == PixelFormat::Rgb565)
            std::fill_n(reinterpret_cast<uint16_t*>(row), m_width, uint16_t(pixel));
        else
            std::fill_n(reinterpret_cast<uint32_t*>(row), m_width, pixel);
    }
}

bool Surface::Restore()
{
    // A refused surface stays lost until MarkLost is called again without the refusal.
    if (m_lost && m_refuseRestore)
        return false;
    m_lost = false;
    return true;
}

}  // namespace platform
