#pragma once
// The grid's trace lines (focus moves, scroll positions, double clicks).
// They are debug output, as the engine's traces are: silent unless
// ZRPLAY_DEBUG_OUTPUT is set to a non-empty value when the grid first traces.
// Qt's logging rules (QT_LOGGING_RULES) still have the last word.

#include <QLoggingCategory>

namespace controls {

Q_DECLARE_LOGGING_CATEGORY(lcGrid)

}  // namespace controls
