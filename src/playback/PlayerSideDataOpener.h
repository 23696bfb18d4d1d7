#pragma once
// The card source's KML job reads the recordings' GPS data through the media
// player's recording list: this hands it the player's side-data readers.
#include "storage/SideDataOpener.h"

class MediaPlayCtrl;

class PlayerSideDataOpener final : public SideDataOpener {
public:
    explicit PlayerSideDataOpener(MediaPlayCtrl& player) : m_player(player) {}
    ZRAVICodecInstance* OpenSideData(int position) override;
    void CloseSideData(ZRAVICodecInstance* sideData) override;

private:
    MediaPlayCtrl& m_player;
};
