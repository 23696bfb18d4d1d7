#pragma once
// The --record option of zrcam: which slot gets a recording and what it holds.
#include <cstdint>
#include <optional>
#include <string>

#include "RecordingSlot.h"

namespace zrcam {

struct RecordOption {
    uint32_t slot = 1;  // recording slot, from 1 (file-table position slot - 1)
    RecordingPlan plan;
    std::optional<uint8_t> lockFlags;  // the lock pair's flag byte for this slot
};

// Parses "SLOT[,key=value]..." with the keys size=WxH, two (two cameras side by
// side), seconds=N, fps=N, rate=16160|8080, group=N, lock=FLAGS, gains=X:Y:Z,
// time=YYYY-MM-DDTHH:MM:SS, lat=DEG, lon=DEG, heading=DEG, speed=KMH, quality=Q,
// still, nogps, nogsensor, noiq, damaged. Nothing on a malformed option; `error` says why.
std::optional<RecordOption> ParseRecordOption(const std::string& text, std::string& error);

// The help text of the --record keys, for zrcam --help.
const char* RecordOptionHelp();

}  // namespace zrcam
