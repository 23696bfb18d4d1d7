#pragma once
// Clearing the lock bytes of locked groups in the card's lock map.
#include <cstdint>
#include <vector>

#include "storage/FileEntry.h"
#include "storage/SaveJobRecord.h"
#include "storage/ZrfsCardLayout.h"

// For each record whose first recording (table position `entry`) is locked,
// clears the lock bytes of the recordings the record chooses from `list` (its
// run, by their own table positions). A record whose run does not begin at its
// `entry`, or whose position lies outside the table, changes nothing. Answers
// whether a byte changed.
bool ClearGroupLocks(zrfs::LockMap& map, const SaveJobRecord* records, int count, const std::vector<FileEntry*>& list);
