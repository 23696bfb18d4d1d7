#pragma once
// Chooses where the process's sound goes.
namespace platform::qt {

// Installs the Qt sound output on the default audio output when Qt Multimedia
// reports one, otherwise leaves the null device in place; the trace says which.
// Needs the application object. Answers true for the Qt output.
bool InstallSoundOutput();

}  // namespace platform::qt
