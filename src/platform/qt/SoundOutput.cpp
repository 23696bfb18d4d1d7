/*
 * Looks up the default output once and hands the sound layer a factory for it, or an empty factory
 * when there is none.
 */
#include "platform/qt/SoundOutput.h"

#include <QMediaDevices>

#include "platform/Trace.h"
#include "platform/qt/QtSoundDevice.h"

namespace platform::qt {

bool InstallSoundOutput()
{
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull() || QMediaDevices::audioOutputs().isEmpty()) {
        platform::SetSoundDeviceFactory({});
        platform::Trace("Sound: no audio output device, sound goes to the null device\n");
        return false;
    }
    // The lambda holds its own copy of the output, so it stays usable after this function returns.
    platform::SetSoundDeviceFactory(
        [output]() -> std::unique_ptr<SoundDevice> { return std::make_unique<QtSoundDevice>(output); });
    platform::Trace("Sound: audio output \"%s\"\n", output.description().toUtf8().constData());
    return true;
}

}  // namespace platform::qt
