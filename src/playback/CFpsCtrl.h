#pragma once
// A channel's frame pacer. The controller builds one per channel at 30 frames
// a second; the player paces on its own clock, so this one stays idle.
#include <cstdint>

#include "platform/Event.h"

class CFpsCtrl {
public:
    explicit CFpsCtrl(double framesPerSecond = 30.0) : m_dInterval(framesPerSecond > 0 ? 1000.0 / framesPerSecond : 0.0)
    {
    }
    CFpsCtrl(const CFpsCtrl&) = delete;
    CFpsCtrl& operator=(const CFpsCtrl&) = delete;

    // Milliseconds between frames; 0 for a rate of 0 or below.
    double Interval() const { return m_dInterval; }
    double NextDeadline() const { return m_dCheck; }

private:
    uint8_t m_flag = 0;
    double m_dCheck = 0.0;  // next deadline, milliseconds
    double m_dSpare = 0.0;
    double m_dInterval;
    platform::Event m_event{true, false};
};
