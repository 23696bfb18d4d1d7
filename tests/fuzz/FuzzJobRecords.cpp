// Feeds arbitrary bytes as an array of job records to their readers.
#include <cstdint>
#include <vector>

#include "storage/SaveJobRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<SaveJobRecord> records;
    if (!JobRecordsFromBytes(data, size, records))
        return 0;
    for (SaveJobRecord& record : records) {
        const std::string base = OutputBase(record);
        KmlText(record);
        // What was read back is valid UTF-8 and must store again unless too long.
        SaveJobRecord copy{};
        if (!SetOutputBase(copy, base) && base.size() < 254)
            __builtin_trap();
    }
    return 0;
}
