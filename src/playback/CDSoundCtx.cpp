/*
 * Create must succeed before CreateBuffer, which hands on whatever device is held; a block's 16160
 * bytes are 8080 two-byte samples.
 */
#include "playback/CDSoundCtx.h"

#include "playback/SoundOutputSetup.h"

bool CDSoundCtx::Create(void* /*window*/) { return OpenSoundDevice(&m_device); }

std::unique_ptr<platform::SoundBuffer> CDSoundCtx::CreateBuffer(platform::Event* event)
{
    const platform::SoundFormat format{1, 8080, 16};
    return CreateBlockBuffer(m_device.get(), format, kBlockSize, kBlockCount, event);
}
