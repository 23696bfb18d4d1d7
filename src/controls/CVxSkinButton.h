#pragma once
// Push button drawn from a strip of four frames side by side: normal, hover,
// pressed, disabled. The owner may force the hover frame on (a selected mode)
// and keep the mouse from changing it.

#include "controls/base/ColorRef.h"

#include <QImage>
#include <QPushButton>

class QPainter;

namespace controls {

class CVxSkinButton : public QPushButton {
public:
    enum Frame : int { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

    explicit CVxSkinButton(QWidget* parent = nullptr);

    // Takes the strip from "UI/<name>.bmp" for the skinnable ids, else the
    // built-in bitmap, and resizes the button to one frame (0 x 0 when neither loads).
    void SetSkin(unsigned id);
    void GetFrameSize(int* width, int* height) const;
    // With manual highlight only SetHighlight changes the hover frame.
    void SetManualHighlight(bool manual) { m_bManualHighlight = manual; }
    void SetHighlight(bool highlight);

    bool IsHover() const { return m_bHover; }
    bool IsPressed() const { return m_bPressed; }
    // The frame the button shows in its current state.
    Frame CurrentFrame() const;

    // Draws the current frame and the window text into rect.
    void DrawItem(QPainter& dc, const QRect& rect);
    void OnMouseMove(uint32_t flags, QPoint point);
    void OnMouseLeave();
    void OnLButtonDown();
    void OnLButtonUp();
    void OnKillFocus();

    QSize sizeHint() const override { return {m_nFrameWidth, m_nFrameHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void TrackHover();
    void DrawText(QPainter& dc, const QRect& rect, COLORREF colour) const;

    bool m_bManualHighlight = false;
    bool m_bForcedHighlight = false;
    bool m_bHover = false;
    bool m_bPressed = false;
    QImage m_bmStrip;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
    COLORREF m_crText;
};

}  // namespace controls
