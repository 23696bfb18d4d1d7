#pragma once
// What the tests that drive the engine through its flat functions share: the
// recording list as the window reads it, and the window's shut-down order.
#include <vector>

#include "playback/MediaPlayCtrl.h"
#include "playback/ZR.h"
#include "playback/ZRCtrl.h"
#include "playback/ZRFileInfo.h"

namespace zrtest {

inline std::vector<ZRFileInfo> ListedRecordings(MediaPlayCtrl* player)
{
    std::vector<ZRFileInfo> list;
    int32_t index = 0;
    for (ZRFileInfo* f = ZR_GetFirstFileInfo(player, &index); f; f = ZR_GetNextFileInfo(player, f))
        list.push_back(*f);
    return list;
}

// Player first, then the source and the card, then the controller; both are
// null afterwards.
inline void ShutDownFlatEngine(ZRCtrl*& ctrl, MediaPlayCtrl*& player)
{
    ZR_Stop(player);
    ZR_Close(player);
    ZR_DestroyPlayer(player);
    ZR_CloseSource(ctrl);
    ZR_CloseCard();
    ZR_DestroyCtrl(ctrl);
    player = nullptr;
    ctrl = nullptr;
}

}  // namespace zrtest
