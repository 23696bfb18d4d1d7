#pragma once
// An inclusive rectangle of grid cells; -1 limits mean an empty range.

#include "controls/grid/CCellID.h"

namespace controls {

class CCellRange {
public:
    constexpr CCellRange() = default;
    constexpr CCellRange(int minRow, int minCol, int maxRow, int maxCol)
        : m_nMinRow(minRow), m_nMinCol(minCol), m_nMaxRow(maxRow), m_nMaxCol(maxCol)
    {
    }

    // True when all limits are 0 or more and neither pair is reversed.
    constexpr bool IsValid() const
    {
        return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= 0 && m_nMaxCol >= 0 && m_nMaxRow >= m_nMinRow &&
               m_nMaxCol >= m_nMinCol;
    }
    // True when the cell lies within the limits, both ends included.
    constexpr bool InRange(int row, int col) const
    {
        return row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
    }
    constexpr bool InRange(const CCellID& cell) const { return InRange(cell.row, cell.col); }

    constexpr int GetMinRow() const { return m_nMinRow; }
    constexpr int GetMinCol() const { return m_nMinCol; }
    constexpr int GetMaxRow() const { return m_nMaxRow; }
    constexpr int GetMaxCol() const { return m_nMaxCol; }
    constexpr void SetMinRow(int v) { m_nMinRow = v; }
    constexpr void SetMinCol(int v) { m_nMinCol = v; }
    constexpr void SetMaxRow(int v) { m_nMaxRow = v; }
    constexpr void SetMaxCol(int v) { m_nMaxCol = v; }

    friend constexpr bool operator==(const CCellRange&, const CCellRange&) = default;

private:
    int m_nMinRow = -1;
    int m_nMinCol = -1;
    int m_nMaxRow = -1;
    int m_nMaxCol = -1;
};

}  // namespace controls
