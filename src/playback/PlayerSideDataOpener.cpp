/*
 * Forwards side-data opening and closing to the player, letting a close through only for a
 * non-null reader.
 */
#include "playback/PlayerSideDataOpener.h"

#include "playback/MediaPlayCtrl.h"

ZRAVICodecInstance* PlayerSideDataOpener::OpenSideData(int position) { return m_player.OpenSideData(position); }

void PlayerSideDataOpener::CloseSideData(ZRAVICodecInstance* sideData)
{
    if (sideData)
        m_player.CloseSideData(sideData);
}
