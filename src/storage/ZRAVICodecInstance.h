#pragma once
// Side-data reads of one recording. Every read answers a buffer from the C heap
// that the caller gives back with FreeData, or null when there is nothing; its
// byte size goes to *size.
#include <cstdint>
#include <cstdlib>

#include "storage/SideData.h"

class ZRAVICodecInstance {
public:
    virtual GpsRecord* ReadGpsData(uint32_t* size) = 0;
    // Fills *header when one is given and the data exist.
    virtual GSensorSample* ReadGSensorData(uint32_t* size, GSensorHeader* header) = 0;
    virtual uint8_t* ReadIQData(uint32_t* size, IqHeader* header) = 0;
    // A ZRAviHeader, size 36.
    virtual ZRAviHeader* ReadRecordInfo(uint32_t* size) = 0;
    virtual void FreeData(void* buffer) { std::free(buffer); }

protected:
    ~ZRAVICodecInstance() = default;
};
