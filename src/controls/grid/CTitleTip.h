#pragma once
// A borderless tip that shows the whole text of a cell whose text is cut off,
// while the mouse rests on it. The tip takes no input at all: clicks, wheel
// turns and keys go straight to the grid below. While it is shown it watches
// the program's input instead, and goes at a move outside the hover area, a
// press of any mouse button, a key, the pointer leaving its parent, or the
// program losing the focus.

#include "controls/base/ColorRef.h"
#include "controls/base/WinRect.h"
#include "controls/grid/GridDefs.h"
#include "controls/grid/LogFont.h"

#include <QFont>
#include <QMetaObject>
#include <QWidget>

namespace controls {

class CTitleTip : public QWidget {
public:
    static constexpr const char* kWindowClassName = "ZTitleTip";

    explicit CTitleTip(QWidget* parent = nullptr);
    ~CTitleTip() override;

    // Binds the tip to the widget whose coordinates Show takes (the grid's
    // client area); true at once when already created.
    bool Create(QWidget* parent);
    // Shows `text` over titleRect (parent client coordinates) when it does not
    // fit there. hover: where the mouse may move without hiding the tip (the
    // title rectangle without one). Colours may be CLR_DEFAULT. Nothing when
    // the rectangle is empty, the tip is showing or no window has the focus.
    void Show(WinRect titleRect, const QString& text, int xOffset = 0, const WinRect* hover = nullptr,
              const LOGFONT* font = nullptr, COLORREF textColour = CLR_DEFAULT, COLORREF backColour = CLR_DEFAULT);
    void Hide();
    // The text shown, with its space on either side.
    const QString& ShownText() const { return m_sText; }
    const WinRect& HoverRect() const { return m_rectHover; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Hides the tip when the point (parent client coordinates) lies outside the
    // hover area; answers whether the tip is still shown.
    bool OnParentMouseMove(QPoint point);

    QWidget* m_pParentWnd = nullptr;
    WinRect m_rectHover;
    bool m_bCreated = false;
    QString m_sText;
    QFont m_Font;
    COLORREF m_crText = CLR_DEFAULT;
    COLORREF m_crBack = CLR_DEFAULT;
    QMetaObject::Connection m_FocusWatch;
};

}  // namespace controls
