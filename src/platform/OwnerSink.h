#pragma once
// Where engine messages go: the owner window on the interface thread, or a
// recorder in tests. A message carries its data as an owned copy, so that one
// handled late never reads memory the engine has reused.
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

struct OwnerEvent {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    std::vector<uint8_t> payload;

    template <typename T>
    static std::vector<uint8_t> Copy(const T* data, size_t count = 1)
    {
        std::vector<uint8_t> bytes(sizeof(T) * count);
        if (count)
            std::memcpy(bytes.data(), data, bytes.size());
        return bytes;
    }
};

class OwnerSink {
public:
    virtual ~OwnerSink() = default;
    // Queues the message and returns at once; true when it was queued.
    virtual bool Post(OwnerEvent event) = 0;
    // Returns once the owner has handled the message, with the owner's answer.
    virtual intptr_t Send(OwnerEvent event) = 0;
};

}  // namespace platform
