#pragma once
// A text item that its owner window paints onto its own client area (no
// window of its own): colour, text, rectangle and a visible flag.

#include "controls/base/ColorRef.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

namespace controls {

class COverlayText {
public:
    void SetOwner(QWidget* owner) { m_pOwner = owner; }
    void SetColor(COLORREF colour) { m_crColor = colour; }
    // The rectangle (x, y, x + width, y + height) in the owner's client coordinates.
    void SetRect(int x, int y, int width, int height);
    int GetLeft() const { return m_rect.left(); }
    int GetTop() const { return m_rect.top(); }
    QRect Rect() const { return m_rect; }

    // Repaints the item's area in the owner, then shows or hides it.
    void Show(bool show);
    bool IsVisible() const { return m_bVisible != 0; }
    // Stores the text; the owner repaints where the old and the new text lie.
    void SetText(const QString& text);
    const QString& GetText() const { return m_strText; }

    // Where the item draws in the owner: its rectangle and its text at (left,
    // top), which may run past the rectangle.
    QRect Extent() const;
    // The owner's paint handler: draws the text at (left, top) in the item's
    // colour, top-aligned, when visible.
    void Draw(QPainter& dc) const;

private:
    QRect TextBounds(const QString& text) const;
    void Invalidate(const QRect& area) const;

    COLORREF m_crColor = 0;
    QString m_strText;
    QRect m_rect;
    uint8_t m_bVisible = 0;
    QPointer<QWidget> m_pOwner;
};

}  // namespace controls
