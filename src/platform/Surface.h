#pragma once
// An off-screen picture in memory: the stand-in of a DirectDraw surface. Rows are
// `Pitch()` bytes apart; 32-bit pixels are B, G, R, X in memory, 16-bit ones are
// little-endian RGB565.
#include <cstdint>
#include <memory>

namespace platform {

enum class PixelFormat : uint8_t { Bgra32, Rgb565 };

// A colour as the window system writes it: 0x00BBGGRR.
using ColorRef = uint32_t;
constexpr ColorRef Rgb(uint8_t r, uint8_t g, uint8_t b) { return r | (g << 8) | (uint32_t{b} << 16); }

class Surface {
public:
    enum class MakeResult { Ok, InvalidParams, OutOfMemory };
    // Largest edge accepted: far above any screen, small enough that
    // width × height × 4 stays well inside 32 bits of pitch arithmetic.
    static constexpr int32_t kMaxEdge = 16384;

    // A black surface, or null with the reason in `why` when the size is not
    // 1..kMaxEdge in both dimensions or the memory cannot be had.
    static std::unique_ptr<Surface> Make(int32_t width, int32_t height, PixelFormat format, MakeResult* why = nullptr);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t Pitch() const { return m_pitch; }
    PixelFormat Format() const { return m_format; }
    int BitsPerPixel() const { return m_format == PixelFormat::Rgb565 ? 16 : 32; }
    uint8_t* Bits() { return m_bits.get(); }
    const uint8_t* Bits() const { return m_bits.get(); }

    // The pixel value that `colour` has in this surface's format.
    uint32_t PixelOf(ColorRef colour) const;
    // Sets every pixel to `colour`.
    void Fill(ColorRef colour);
    // The source colour key, stored in this surface's pixel format.
    void SetColorKey(ColorRef colour)
    {
        m_colorKey = PixelOf(colour);
        m_hasColorKey = true;
    }
    bool HasColorKey() const { return m_hasColorKey; }
    uint32_t ColorKey() const { return m_colorKey; }

    // Memory surfaces are never lost by the system; tests mark one lost to drive
    // the restore paths. Restore answers false when restoring is refused.
    bool IsLost() const { return m_lost; }
    void MarkLost(bool refuseRestore = false)
    {
        m_lost = true;
        m_refuseRestore = refuseRestore;
    }
    bool Restore();

private:
    Surface(int32_t width, int32_t height, PixelFormat format, std::unique_ptr<uint8_t[]> bits);

    int32_t m_width;
    int32_t m_height;
    int32_t m_pitch;
    PixelFormat m_format;
    std::unique_ptr<uint8_t[]> m_bits;
    uint32_t m_colorKey = 0;
    bool m_hasColorKey = false;
    bool m_lost = false;
    bool m_refuseRestore = false;
};

}  // namespace platform
