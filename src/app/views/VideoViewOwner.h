#pragma once
// What a video view needs from the main window: the states its context menu
// shows, the handling of the menu's commands and the window's full-screen flag.
namespace app {

// The main window's states that decide the context menu's texts, checks and
// enabled items.
struct VideoMenuState {
    int channelMode = 0;     // 0 both channels, 1 channel 1, 2 channel 2
    bool notPlaying = true;  // stopped, paused or ended: PAUSE reads "Play"
    int uiState = 0;         // the last state given to the window's button sets
    int speedIndex = 4;      // 0..8, 4 normal
    bool keepAspect = true;
};

class VideoViewOwner {
public:
    virtual VideoMenuState VideoMenuStateNow() const = 0;
    // A command chosen in the context menu (one of VideoCommand).
    virtual void OnVideoCommand(int commandId) = 0;
    // Set when a view goes full screen, cleared when it comes back; Escape in
    // the main window leaves full screen while it is set.
    virtual void SetFullScreenFlag(bool on) = 0;

protected:
    ~VideoViewOwner() = default;
};

}  // namespace app
