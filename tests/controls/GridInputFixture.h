#pragma once
// The timeline grid with its owner's view: every notification and command
// the grid sends, in order, and helpers that drive it with the mouse and keys.

#include "GridTimelineFixture.h"

#include <QApplication>
#include <QTest>

#include <map>
#include <ostream>

#include <string>
#include <vector>

namespace controls::test {

struct Heard {
    uint32_t msg;
    int code;  // the notification code; 0 for a command
    int row;
    int col;
    bool operator==(const Heard&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Heard& h)
{
    return os << "{" << h.msg << "," << h.code << "," << h.row << "," << h.col << "}";
}

class GridInput : public GridTimeline {
protected:
    void SetUp() override
    {
        GridTimeline::SetUp();
        // The timeline switches these off each time it fills the grid.
        grid.SetRowResize(false);
        grid.SetColumnResize(false);
        grid.SetTrackFocusCell(false);
        grid.SetDlgCtrlID(1001);
        grid.SetOwner(&owner, [this](const ControlMessage& m) -> intptr_t {
            if (m.msg == WM_NOTIFY) {
                const auto* n = reinterpret_cast<const GridNotify*>(m.lParam);
                heard.push_back({m.msg, static_cast<int>(n->code), n->iRow, n->iColumn});
                const auto answer = answers.find(n->code);
                return answer != answers.end() ? answer->second : 0;
            }
            heard.push_back({m.msg, 0, -1, -1});
            return 0;
        });
    }

    // The middle of a cell while the grid shows its first rows and columns.
    static QPoint At(int row, int col) { return {col * kColW + kColW / 2, row * kRowH + kRowH / 2}; }

    void Press(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(grid.viewport(), Qt::LeftButton, mods, p);
    }
    void Release(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, mods, p);
    }
    void Move(QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, grid.viewport()->mapToGlobal(p), Qt::NoButton,
                      bDown ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &e);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(&grid, key, mods); }
    std::vector<Heard> Take()
    {
        ProcessPosted();
        std::vector<Heard> out;
        out.swap(heard);
        return out;
    }
    int SelectedCells() const
    {
        int n = 0;
        for (int r = 0; r < grid.GetRowCount(); ++r)
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                n += (grid.GetItemState(r, c) & CELL_SELECTED) != 0;
        return n;
    }

    static Heard Note(uint32_t code, int row, int col) { return {WM_NOTIFY, static_cast<int>(code), row, col}; }
    static Heard Command() { return {WM_COMMAND, 0, -1, -1}; }

    QObject owner;
    std::vector<Heard> heard;
    std::map<uint32_t, intptr_t> answers;  // the owner's answer by notification code; 0 otherwise
    bool bDown = false;
};

}  // namespace controls::test
