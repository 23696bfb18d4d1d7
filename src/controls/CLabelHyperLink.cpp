/*
 * Gives a label its own text and background colours through its palette, then hides it.
 */
#include "controls/CLabelHyperLink.h"

#include "controls/base/SysColors.h"

namespace controls {

CLabelHyperLink::CLabelHyperLink(QWidget* parent)
    : QLabel(parent), m_crBackground(GetSysColor(COLOR_BTNFACE)), m_brBackground(ToQColor(m_crBackground))
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ToQColor(m_crText));
    pal.setBrush(QPalette::Window, m_brBackground);
    setPalette(pal);
    // Without this, Qt does not paint a child widget's Window brush.
    setAutoFillBackground(true);
    hide();
}

}  // namespace controls
