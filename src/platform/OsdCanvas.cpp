/*
 * Keeps one process-wide canvas maker behind a mutex.
 */
#include "platform/OsdCanvas.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_makerMutex;
OsdCanvasMaker g_maker;

}  // namespace

void SetOsdCanvasMaker(OsdCanvasMaker maker)
{
    std::lock_guard lock(g_makerMutex);
    g_maker = std::move(maker);
}

std::unique_ptr<OsdCanvas> MakeOsdCanvas(Surface& surface)
{
    OsdCanvasMaker maker;
    {
        // Copied out so that the maker runs unlocked and may itself call SetOsdCanvasMaker.
        std::lock_guard lock(g_makerMutex);
        maker = g_maker;
    }
    return maker ? maker(surface) : nullptr;
}

}  // namespace platform
