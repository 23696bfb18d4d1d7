#pragma once
// Where the KML job reads the GPS data of the recordings it exports: the media
// player's recording list, reached by list position. The player layer sits above
// storage, so it implements this and hands it to the card source.
#include "storage/ZRAVICodecInstance.h"

class SideDataOpener {
public:
    virtual ~SideDataOpener() = default;
    // The side data of the recording at list position `position`, or null when
    // the position is past the list or the recording does not open. Valid until
    // the next OpenSideData or CloseSideData.
    virtual ZRAVICodecInstance* OpenSideData(int position) = 0;
    // Closes what OpenSideData answered; null is ignored.
    virtual void CloseSideData(ZRAVICodecInstance* sideData) = 0;
};
