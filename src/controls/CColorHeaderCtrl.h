#pragma once
// The colour list's header: 25 pixels high; items marked owner-drawn paint a
// gradient (or a flat fill) with two-colour edges and left-aligned text.

#include "controls/base/ColorRef.h"
#include "controls/base/WinRect.h"

#include <QHeaderView>
#include <QSet>

namespace controls {

class CColorHeaderCtrl : public QHeaderView {
public:
    explicit CColorHeaderCtrl(QWidget* parent = nullptr);

    void SetGradientColors(COLORREF top, COLORREF bottom);
    void SetTextColor(COLORREF c)
    {
        m_crText = c;
        viewport()->update();
    }
    void SetFillColor(COLORREF c)
    {
        m_crFill = c;
        viewport()->update();
    }
    // Marks a section for the header's own painting (the others paint as Qt's).
    void SetOwnerDraw(int logicalIndex, bool ownerDraw);
    bool IsOwnerDraw(int logicalIndex) const { return m_ownerDraw.contains(logicalIndex); }

    int HeaderHeight() const { return m_nHeight; }
    bool GradientOn() const { return m_bGradient != 0; }
    COLORREF TextColor() const { return m_crText; }
    COLORREF FillColor() const { return m_crFill; }

    // Paints one item into its rectangle (header coordinates).
    void DrawItem(QPainter& p, const WinRect& item, int index) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_nHeight = 25;
    uint8_t m_bGradient = 0;
    COLORREF m_crText = 0x000000;
    COLORREF m_crFill = 0x275165;
    COLORREF m_crGradientTop;
    COLORREF m_crGradientBottom;
    COLORREF m_crEdgeLight;
    COLORREF m_crEdgeDark;
    QSet<int> m_ownerDraw;
};

}  // namespace controls
