#pragma once
// Splitting clipboard text into the lines and fields a paste writes.

#include <QString>
#include <QStringList>

#include <vector>

namespace controls {

// Lines end at "\n", and a "\r" before it goes with the line end; text past
// a zero character (a Windows-style terminator) is dropped, and so is the
// empty remainder after a final line end. Fields are split at every tab or
// comma, so empty fields keep their place.
std::vector<QStringList> SplitPasteText(QString text);

}  // namespace controls
