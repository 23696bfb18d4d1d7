#pragma once
// The video views' context menu as plain data: which pop-up a right-click
// shows, and each item's text (in the current interface language), check mark
// and enabled state, decided from the main window's states.
#include <string>
#include <vector>

#include "app/views/VideoViewOwner.h"

namespace app {

struct VideoMenuItem {
    int id = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
};

struct VideoPopup {
    // The pop-up's own items in order, without the CHANNEL pop-up, which
    // stands at channelPosition among them.
    std::vector<VideoMenuItem> items;
    int channelPosition = 0;
    std::string channelTitle;
    std::vector<VideoMenuItem> channelItems;

    // The item `id` in either list, or null.
    const VideoMenuItem* Find(int id) const;
};

// The pop-up a right-click shows: the window's (0) while `fullScreen` is clear,
// the smaller full-screen one (1) while it is set. The enabled states start
// from all enabled at every call, so that the menu follows the window's
// current state and not the states it happened to be opened in before.
VideoPopup VideoPopupFor(bool fullScreen, const VideoMenuState& state);

}  // namespace app
