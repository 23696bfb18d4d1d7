#pragma once
// A controller as the card source sees it, with its messages kept by a
// recording sink and its queue resets counted.
#include <atomic>

#include "storage/CSourceOwner.h"
#include "support/RecordingOwnerSink.h"

namespace zrtest {

class FakeSourceOwner final : public CSourceOwner {
public:
    bool IsCardSource() const override { return card; }
    char SourceDriveDigit() const override { return digit; }
    int32_t ExportChannelChoice() const override { return channelChoice; }
    void ResetFirstChannelQueues() override { ++queueResets; }
    platform::OwnerSink* OwnerWindow() const override { return &sink; }

    bool card = true;
    char digit = '0';
    std::atomic<int32_t> channelChoice{0};
    std::atomic<int> queueResets{0};
    mutable RecordingOwnerSink sink;
};

}  // namespace zrtest
