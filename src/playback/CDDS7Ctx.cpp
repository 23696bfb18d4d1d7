/*
 * Passes each call on to the one surface held; until Make has succeeded, colour calls do nothing
 * and Lock reports failure.
 */
#include "playback/CDDS7Ctx.h"

#include "playback/CDDraw7Ctx.h"

bool CDDS7Ctx::Make(CDDraw7Ctx& output, int32_t width, int32_t height, const platform::PixelFormat* format,
                    uint32_t caps)
{
    // The old surface is freed only once CreateSurface has returned, so both exist for a moment.
    m_surface = output.CreateSurface(width, height, format, caps);
    return m_surface != nullptr;
}

void CDDS7Ctx::SetColorKey(platform::ColorRef colour)
{
    if (m_surface)
        m_surface->SetColorKey(colour);
}

void CDDS7Ctx::Fill(platform::ColorRef colour)
{
    if (m_surface)
        m_surface->Fill(colour);
}

int CDDS7Ctx::Lock(uint8_t** memory, int32_t* pitch)
{
    if (!m_surface) {
        *memory = nullptr;
        *pitch = 0;
        return -1;
    }
    *memory = m_surface->Bits();
    *pitch = m_surface->Pitch();
    return m_surface->BitsPerPixel();
}
