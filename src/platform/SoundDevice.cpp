/*
 * Turns volumes into gains and opens sound devices through one process-wide factory, which
 * g_factoryMutex guards.
 */
#include "platform/SoundDevice.h"

#include <cmath>
#include <mutex>

#include "platform/NullSoundDevice.h"

namespace platform {

namespace {

std::mutex g_factoryMutex;
SoundDeviceFactory g_factory;

}  // namespace

double SoundVolumeToLinear(int32_t centiDb)
{
    if (centiDb <= kSoundVolumeMin)
        return 0.0;
    if (centiDb >= kSoundVolumeMax)
        return 1.0;
    // For example, -2000 is -20 dB and gives 10^-1 = 0.1.
    return std::pow(10.0, centiDb / 2000.0);
}

std::unique_ptr<SoundDevice> CreateSoundDevice()
{
    // The factory runs from a copy outside the lock, so it may itself call SetSoundDeviceFactory
    // without deadlock.
    SoundDeviceFactory factory;
    {
        std::lock_guard lock(g_factoryMutex);
        factory = g_factory;
    }
    if (factory)
        return factory();
    return std::make_unique<NullSoundDevice>();
}

void SetSoundDeviceFactory(SoundDeviceFactory factory)
{
    std::lock_guard lock(g_factoryMutex);
    g_factory = std::move(factory);
}

}  // namespace platform
