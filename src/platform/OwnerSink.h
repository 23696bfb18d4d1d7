#pragma once
// Messages from the engine to its owner window. A payload travels as an owned
// value: the receiver gets it and frees it, it never points into engine buffers.
#include <cstdint>
#include <memory>

namespace platform {

struct OwnerPayload {
    virtual ~OwnerPayload() = default;
};

class OwnerSink {
public:
    virtual ~OwnerSink() = default;
    // Queues the message for the owner window and returns at once.
    virtual void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam,
                      std::unique_ptr<OwnerPayload> payload = nullptr) = 0;
};

}  // namespace platform
