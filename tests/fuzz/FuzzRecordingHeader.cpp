// Feeds arbitrary bytes as a recording's header sector to the sound-rate read.
#include <cstddef>
#include <cstdint>

#include "storage/RecordingSound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int32_t rate = RecordingSoundRate(data, size);
    if (rate != kCardSoundRate && rate != kCardHalfSoundRate)
        __builtin_trap();  // only the camera's rates ever come back
    return 0;
}
