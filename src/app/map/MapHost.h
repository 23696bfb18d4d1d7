#pragma once
// What the map window needs of the window that owns it: the clip table rows the
// page's calls read, the recordings' GPS lists, where the window's messages go,
// and the close and reopen the window asks for. The main window implements it.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/OwnerSink.h"
#include "playback/_GpsValEntry.h"

namespace app {

// The two fields of a clip table row that the map reads.
struct MapClipRow {
    int32_t group = 0;    // 0-based group number
    uint32_t frames = 0;  // total frames of the recording
};

class MapHost {
public:
    virtual ~MapHost() = default;

    // Rows in the clip table: 0 while there is none (before the first load and
    // while a load rebuilds it).
    virtual int MapClipCount() const = 0;
    // Row `index` of the clip table; nothing when there is no such row.
    virtual std::optional<MapClipRow> MapClip(int index) const = 0;
    // The group selected in the group list, -1 for none.
    virtual int MapSelectedGroup() const = 0;
    // The current recording, 1-based (its clip index + 1); 0 for none.
    virtual int MapCurrentClip() const = 0;
    // The GPS values of the recording at clip index `index`, in file order
    // (ZR_GetGroupGps with that index and a count of 1); empty when it has none.
    virtual std::vector<_GpsValEntry> MapClipGps(int index) = 0;

    // Receives WM_MAP_CLOSED and WM_MAP_DBLCLK, posted.
    virtual platform::OwnerSink& MapOwner() = 0;
    // The window's cancel command: close the map (ShowMapWindow with 0, 0).
    // Called from the event loop, never from inside the window's own calls.
    virtual void MapCloseRequested() = 0;
    // The page has left our pages: close the map and open it again (the map
    // command twice). Called from the event loop, like the close.
    virtual void MapReopenRequested() = 0;
};

}  // namespace app
