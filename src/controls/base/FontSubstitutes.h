#pragma once
// The dialog fonts the layouts were measured with, mapped to Liberation Sans,
// which has the same metrics.

namespace controls {

// Makes "Arial", "Microsoft Sans Serif" and "MS Shell Dlg" resolve to Liberation
// Sans for every font created afterwards. Safe to call more than once.
void InstallFontSubstitutes();

}  // namespace controls
