#pragma once
// A sound device whose buffers do what the test says: the play cursor is set by
// hand, and any operation can be made to fail.
#include <vector>

#include "platform/RingSoundBuffer.h"

struct FakeSoundScript {
    platform::SoundResult create = platform::SoundResult::Ok;
    int lostLocks = 0;  // Lock answers BufferLost this many times first
    bool failLock = false;
    bool splitLock = false;  // Lock answers two parts
    bool failCursor = false;
    bool failSetPosition = false;
    bool failPlay = false;
    bool failNotify = false;
};

class FakeSoundBuffer final : public platform::RingSoundBuffer {
public:
    FakeSoundBuffer(const platform::SoundBufferDesc& desc, FakeSoundScript& script)
        : RingSoundBuffer(desc), desc(desc), m_script(script)
    {
    }

    platform::SoundResult Lock(uint32_t offset, uint32_t bytes, platform::SoundLock* out) override;
    platform::SoundResult Restore() override;
    platform::SoundResult Play() override;
    platform::SoundResult Stop() override;
    platform::SoundResult GetCurrentPosition(uint32_t* playCursor) override;
    platform::SoundResult SetCurrentPosition(uint32_t offset) override;
    platform::SoundResult SetVolume(int32_t centiDb) override;
    platform::SoundResult SetNotificationPositions(const std::vector<uint32_t>& offsets,
                                                   platform::Event* event) override;

    // The bytes at `offset`, straight from the ring.
    std::vector<uint8_t> Bytes(uint32_t offset, uint32_t bytes);
    void Fill(uint8_t value);

    platform::SoundBufferDesc desc;
    uint32_t cursor = 0;
    bool playing = false;
    int plays = 0;
    int restores = 0;
    int32_t volume = 1;  // 1: never set
    int32_t volumeAtPlay = 1;
    std::vector<uint32_t> notifyOffsets;

private:
    FakeSoundScript& m_script;
};

class FakeSoundDevice final : public platform::SoundDevice {
public:
    explicit FakeSoundDevice(FakeSoundScript& script) : m_script(script) {}
    platform::SoundResult CreateBuffer(const platform::SoundBufferDesc& desc,
                                       std::unique_ptr<platform::SoundBuffer>* out) override;

    // The buffer made last; it belongs to whoever asked for it.
    FakeSoundBuffer* last = nullptr;
    int created = 0;

private:
    FakeSoundScript& m_script;
};
