#pragma once
// What the card source needs of the output controller that embeds it. The
// controller lives in the playback layer; it implements this so that storage
// never sees its queues or windows.
#include <cstdint>

#include "platform/OwnerSink.h"

class CSourceOwner {
public:
    virtual ~CSourceOwner() = default;

    // Whether the controller's source address is a card address.
    virtual bool IsCardSource() const = 0;
    // The drive-number digit of the card address ('0'..'9'); anything else is no drive.
    virtual char SourceDriveDigit() const = 0;
    // The export channel choice (the job value); the export reads its low two bits.
    virtual int32_t ExportChannelChoice() const = 0;
    // Resets the video and audio queues of the first channel.
    virtual void ResetFirstChannelQueues() = 0;
    // Where the controller's messages go; null while no owner window is set.
    virtual platform::OwnerSink* OwnerWindow() const = 0;
    // The wParam of every message: the sending controller.
    virtual uintptr_t OwnerWParam() const { return reinterpret_cast<uintptr_t>(this); }

    // The drive number of the card address (0..9), or -1 when it names no drive.
    int SourceDriveNumber() const
    {
        const char digit = SourceDriveDigit();
        return digit >= '0' && digit <= '9' ? digit - '0' : -1;
    }

    // Queues the message for the owner window; false when there is none to take it.
    bool PostToOwner(uint32_t message, intptr_t lParam)
    {
        platform::OwnerSink* sink = OwnerWindow();
        return sink && sink->Post({message, OwnerWParam(), lParam, {}});
    }
    // Returns once the owner has handled the message, with its answer; 0 without an owner.
    intptr_t SendToOwner(uint32_t message, intptr_t lParam)
    {
        platform::OwnerSink* sink = OwnerWindow();
        return sink ? sink->Send({message, OwnerWParam(), lParam, {}}) : 0;
    }
};
