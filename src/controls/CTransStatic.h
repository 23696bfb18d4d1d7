#pragma once
// A static that looks transparent on a skinned background: it keeps a copy of
// the parent's pixels under itself, draws its text without a background, and
// draws its bitmap with pure red (COLORREF 0x0000FF) as the see-through colour.

#include "controls/base/ColorRef.h"

#include <QImage>
#include <QLabel>

class QPainter;

namespace controls {

class CTransStatic : public QLabel {
public:
    static constexpr COLORREF kTransparent = 0x0000FF;

    explicit CTransStatic(QWidget* parent = nullptr);

    void SetTextColor(COLORREF colour);
    // Changes the text and repaints at once, over the stored background.
    void SetWindowText(const QString& text);
    // Shows a bitmap instead of the text; returns the previous one.
    QImage SetBitmap(const QImage& bitmap);
    const QImage& GetBitmap() const { return m_bitmap; }
    bool HasBackgroundCopy() const { return !m_bmBackground.isNull(); }

    // Draws the stored background, or takes it from the parent the first time.
    void OnEraseBkgnd(QPainter& dc);
    // Draws the bitmap's opaque pixels over what dc holds.
    void DrawBitmap(QPainter& dc) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QImage m_bmBackground;
    COLORREF m_crText = 0x000000;
    QImage m_bitmap;
};

}  // namespace controls
