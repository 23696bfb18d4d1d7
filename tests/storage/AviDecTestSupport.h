/*
 * Writes built AVI bytes to a temporary file, opens it with the test's AVIDec and turns what comes
 * back into records that compare with ==. Open or OpenBytes has to come first. The reading helpers
 * then share the reader's position, so each goes on where the one before stopped, not at the start
 * of the file. Each helper gives back its frame or packet before it returns.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/AVIDec.h"
#include "storage/DiskFileIO.h"
#include "support/AviBuilder.h"

// What a test needs to know of one frame or packet read back.
struct ReadBack {
    int32_t index;
    int64_t timeNs;
    uint32_t size;
    uint32_t number;  // the first four payload bytes: the builder's chunk number

    bool operator==(const ReadBack&) const = default;
};

class AviDecTest : public testing::Test {
protected:
    int OpenBytes(const zrtest::Bytes& bytes, int parse = 1)
    {
        m_path = zrtest::TempPath("rec.avi");
        zrtest::WriteFile(m_path, bytes);
        return m_dec.Open(m_path.c_str(), parse);
    }
    int Open(const zrtest::AviBuilder& b, int parse = 1) { return OpenBytes(b.Build(), parse); }

    // Reads video until the end (bounded, so that a reader that never ends fails the test).
    std::vector<ReadBack> AllVideo(size_t limit = 100000)
    {
        std::vector<ReadBack> out;
        // One pointer goes through all the reads, so a single release after the loop is enough.
        MediaFrame* frame = nullptr;
        while (out.size() < limit && m_dec.ReadNextVideo(&frame))
            out.push_back(Summary(frame->frameIndex, frame->timeNs, frame->dataSize, frame->data));
        m_dec.ReleaseFrame(frame);
        return out;
    }
    std::vector<ReadBack> AllAudio(size_t limit = 100000)
    {
        std::vector<ReadBack> out;
        MediaPacket* packet = nullptr;
        // The index is counted here, from 0 at the first packet this call reads.
        while (out.size() < limit && m_dec.ReadAudio(&packet))
            out.push_back(Summary(int32_t(out.size()), packet->timeNs, packet->payloadSize, packet->payload));
        m_dec.FreePacket(packet);
        return out;
    }
    ReadBack NextVideo()
    {
        MediaFrame* frame = nullptr;
        // Stays as it is when the stream has ended, so index -1 means nothing was read.
        ReadBack r{-1, -1, 0, 0};
        if (m_dec.ReadNextVideo(&frame))
            r = Summary(frame->frameIndex, frame->timeNs, frame->dataSize, frame->data);
        m_dec.ReleaseFrame(frame);
        return r;
    }
    ReadBack NextAudio()
    {
        MediaPacket* packet = nullptr;
        ReadBack r{-1, -1, 0, 0};
        if (m_dec.ReadAudio(&packet))
            r = Summary(0, packet->timeNs, packet->payloadSize, packet->payload);
        m_dec.FreePacket(packet);
        return r;
    }

    static ReadBack Summary(int32_t index, int64_t time, uint32_t size, const uint8_t* data)
    {
        uint32_t number = 0;
        // A chunk under four bytes, such as one that came back empty, gives number 0, the same as
        // the first chunk.
        if (size >= 4)
            std::memcpy(&number, data, 4);
        return {index, time, size, number};
    }

    DiskFileIO m_file;
    AVIDec m_dec{&m_file};
    std::string m_path;
};
