#include "playback/CVideoCtx.h"

#include <mutex>

#include "platform/Trace.h"
#include "playback/BlitGeometry.h"
#include "platform/OwnerMessages.h"

CVideoCtx::CVideoCtx(VideoChannelOwner* owner_) : owner(owner_) {}

CVideoCtx::~CVideoCtx()
{
    Stop(INFINITE);
    surface.Release();
    Release();
    FreeScaler();
    FreeDecoder();
}

bool CVideoCtx::Open(platform::VideoWindow* w, int32_t value_, CVBuffer2* queue_)
{
    value = value_;
    queue = queue_;
    if (!Attach(w))
        return false;
    return Start();
}

bool CVideoCtx::Attach(platform::VideoWindow* w)
{
    if ((!HasOutput() || !surface.Get()) && !CreateDirectDraw(w))
        return false;
    return OpenDecoder();
}

bool CVideoCtx::CreateDirectDraw(platform::VideoWindow* w)
{
    surface.Release();
    Release();
    window = w;
    if (!Create(w, nullptr)) {
        platform::Trace("CVideoCtx: can't create DirectDraw Object...\n");
        return false;
    }
    // Every surface here is 32-bit BGRA, the layout the scaler writes for 32 bits.
    const platform::PixelFormat bgra = platform::PixelFormat::Bgra32;
    bool made;
    if (owner->screen_sized_surface) {
        const platform::Size screen = w->ScreenSize();
        made = surface.Make(*this, screen.width, screen.height, nullptr, CDDS7Ctx::kCapsOffscreenPlain);
    } else {
        made = surface.Make(*this, surf_width, surf_height, &bgra, CDDS7Ctx::kCapsOffscreenPlain);
    }
    if (!made)
        return false;
    surface.Fill(platform::Rgb(0, 0, 0));
    // A new surface needs a scaler made for it.
    prev_width = prev_height = 0;
    return true;
}

int CVideoCtx::ChannelIndex() const { return queue != nullptr && queue == owner->channel1_video_queue ? 0 : 1; }

int CVideoCtx::RenderFrame(const _frame_t* frame)
{
    if (!frame)
        return 1;
    std::lock_guard lock(*this);
    _frame_t f = *frame;
    if (f.fsize < 0 || !f.fdata)
        f.fsize = 0;
    if (f.fdata != m_lastBytes.data())
        m_lastBytes.assign(f.fdata, f.fdata + f.fsize);
    f.fdata = m_lastBytes.data();
    last_frame = f;

    const int channel = ChannelIndex();
    owner->PostOwner(WM_PLAY_POSITION, f.frame_no);
    if (owner->SnapshotPending(channel) == 1)
        owner->snapshot_due = 2;
    int32_t width = 0, height = 0;
    if (!ProcMJPEGVop2(f, &width, &height))
        return 1;
    if (owner->snapshot_due > 0)
        --owner->snapshot_due;
    aspect = AspectOf(width, height);
    if (platform::Surface* s = surface.Get())
        owner->DrawOsd(channel, *s, f, owner->DisplaySpeed(), width, height);
    // The source is the scaled picture as it lies in the surface. In windows up
    // to 1280 × 720 and in full screen that is the target's size; in a larger
    // window the target is bigger than the picture and would show the surface
    // beyond it (and, for one camera, part of the other).
    platform::Rect src{0, 0, m_swsWidth, m_swsHeight};
    const bool shown = BlitToWindow(surface, owner->KeepAspect(), src, aspect, owner->ChannelMode());
    return shown ? 0 : 1;
}

bool CVideoCtx::Repaint(bool clear)
{
    if (!TryLock())
        return false;
    if (last_frame.fsize != 0) {
        // Rendered with the lock still held (it is re-entrant): released in
        // between, a new frame could replace the bytes the copy points at.
        const _frame_t copy = last_frame;
        RenderFrame(&copy);
        Unlock();
        return true;
    }
    platform::Surface* s = surface.Get();
    if (s && HasOutput() && s->IsLost() && !s->Restore()) {
        platform::Trace("CVideoCtx: DirectDraw Restore() Failed...\n");
        CreateDirectDraw(window);
    }
    if (clear)
        ClearWindow();
    Unlock();
    return true;
}
