#pragma once
// The address of one grid cell; -1 in either part means no cell.

namespace controls {

class CCellID {
public:
    int row = -1;
    int col = -1;

    constexpr CCellID() = default;
    constexpr CCellID(int r, int c) : row(r), col(c) {}

    // Whether both parts name a row and a column (the grid's counts are not checked).
    constexpr bool IsValid() const { return row >= 0 && col >= 0; }

    friend constexpr bool operator==(const CCellID& a, const CCellID& b) { return a.row == b.row && a.col == b.col; }
};

}  // namespace controls
