#pragma once
// A static for a link. The main window binds one and keeps it hidden, so it
// is hidden from construction: showing its parent does not show it.

#include "controls/base/ColorRef.h"

#include <QBrush>
#include <QLabel>

namespace controls {

class CLabelHyperLink : public QLabel {
public:
    explicit CLabelHyperLink(QWidget* parent = nullptr);

    COLORREF TextColor() const { return m_crText; }
    COLORREF BackgroundColor() const { return m_crBackground; }
    const QString& GetLink() const { return m_strLink; }
    bool IsHover() const { return m_bHover; }
    bool IsHoverEnabled() const { return m_bHoverEnabled; }

private:
    COLORREF m_crText = 0x000000;
    COLORREF m_crBackground;
    QBrush m_brBackground;
    bool m_bHover = false;
    bool m_bHoverEnabled = false;
    QString m_strLink;
};

}  // namespace controls
