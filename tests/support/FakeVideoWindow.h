#pragma once
// A video window without a screen: it reports the geometry a test sets and
// records what it is asked to show.
#include <vector>

#include "platform/VideoWindow.h"

struct FakeVideoWindow : platform::VideoWindow {
    struct Shown {
        platform::Rect src;
        platform::Rect dest;
        bool rotate;
    };

    platform::Rect ClientRectOnScreen() const override { return client; }
    platform::Size ScreenSize() const override { return screen; }
    bool Present(const platform::Surface&, const platform::Rect& src, const platform::Rect& dest,
                 bool rotate180) override
    {
        shown.push_back({src, dest, rotate180});
        return true;
    }
    void Clear() override { ++clears; }

    platform::Rect client{100, 100, 900, 700};
    platform::Size screen{1920, 1080};
    std::vector<Shown> shown;
    int clears = 0;
};
