#pragma once
// Base of the skinned windows: a frameless dialog whose background is one
// skin bitmap stretched by its edges to any size, with rounded corners, that
// the user drags by any free spot and whose double-click switches the main
// window's display size.

#include "controls/base/WinInputWidget.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRegion>

#include <functional>

class QPainter;

namespace controls {

class CVxSkinDialog : public WinInputWidget<QDialog> {
public:
    explicit CVxSkinDialog(unsigned templateId, QWidget* parent = nullptr);

    // The main window's display-size switch; the application sets it while its
    // main dialog runs, and every skinned dialog's double-click calls it.
    static void SetDisplaySizeSwitch(std::function<void()> handler);
    // Where the screen size for the double-click rule comes from; null restores
    // the primary screen's size.
    static void SetScreenSizeSource(std::function<QSize()> source);

    virtual bool OnInitDialog() { return true; }

    // Loads "UI/bg.bmp" or, failing that, the built-in bitmap `id`. Always true;
    // when neither loads the dialog is unskinned and paints the default way.
    bool SetBackground(unsigned id);
    // Corner ellipse of the window mask; takes effect at the next resize.
    void SetCorners(int width, int height);

    bool IsSkinned() const { return !m_bmBackground.isNull(); }
    // The region last given to the window (empty until a skinned resize); kept
    // here too, as not every platform keeps a window mask.
    const QRegion& WindowRegion() const { return m_rgnWindow; }
    unsigned TemplateId() const { return m_templateId; }

    // Returns the background for a client area of `client`: the bitmap's
    // corners 1:1 and its centre strips stretched between them. Every pixel is
    // set; a null image for an empty area or bitmap.
    static QImage ComposeBackground(const QImage& bitmap, QSize client);
    // Returns the rectangle with its corners cut by a width x height ellipse.
    static QRegion RoundRectRegion(const QRect& rect, int width, int height);

    // Paints the skin background, or nothing when unskinned (Qt has filled it).
    void OnEraseBkgnd(QPainter& dc);
    void OnSize(QSize size);
    void OnLButtonDown(uint32_t flags, QPoint point) override;
    void OnLButtonUp(uint32_t flags, QPoint point) override;
    void OnMouseMove(uint32_t flags, QPoint point) override;
    void OnLButtonDblClk(uint32_t flags, QPoint point) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    const QImage& Canvas();

    unsigned m_templateId = 0;
    bool m_bDragByBackground = true;
    QImage m_bmBackground;
    uint32_t m_nBmpWidth = 0;
    uint32_t m_nBmpHeight = 0;
    int m_nCornerWidth = 0;
    int m_nCornerHeight = 0;

    QRegion m_rgnWindow;
    QImage m_canvas;            // the composed background at the current size
    bool m_manualMove = false;  // dragging without the window manager's help
    QPoint m_movePoint;         // client point held under the cursor while moving
};

}  // namespace controls
