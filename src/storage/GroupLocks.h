#pragma once
// Clearing the lock bytes of locked groups in the card's lock map.
#include <cstdint>

#include "storage/SaveJobRecord.h"
#include "storage/ZrfsCardLayout.h"

// For each record whose first recording (table position `entry`) is locked,
// clears the lock bytes of that position and the next count - 1, wrapping past
// the table's last position as the camera's recording order does. Records with
// a position outside the table change nothing. Answers whether a byte changed.
bool ClearGroupLocks(zrfs::LockMap& map, const SaveJobRecord* records, int count);
