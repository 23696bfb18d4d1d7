#pragma once
// Mouse and key events turned into the handlers the controls are written
// against. The click order is down, up, double-click, up: the second press of
// a double click reaches OnLButtonDblClk only, never OnLButtonDown. One key
// press gives OnKeyDown and then, when it types something, OnChar.

#include "controls/base/VirtualKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>

namespace controls {

template <class Base>
class WinInputWidget : public Base {
public:
    using Base::Base;

    virtual void OnLButtonDown(uint32_t /*flags*/, QPoint /*point*/) {}
    virtual void OnLButtonUp(uint32_t /*flags*/, QPoint /*point*/) {}
    virtual void OnLButtonDblClk(uint32_t /*flags*/, QPoint /*point*/) {}
    virtual void OnMouseMove(uint32_t /*flags*/, QPoint /*point*/) {}
    // repeat: 1 for a fresh press, more for auto-repeat.
    virtual void OnKeyDown(uint32_t /*vk*/, uint32_t /*repeat*/, uint32_t /*flags*/) {}
    virtual void OnChar(char16_t /*ch*/, uint32_t /*repeat*/, uint32_t /*flags*/) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            OnLButtonDown(Flags(e), e->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            OnLButtonUp(Flags(e), e->position().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            OnLButtonDblClk(Flags(e), e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override { OnMouseMove(Flags(e), e->position().toPoint()); }
    void keyPressEvent(QKeyEvent* e) override { DispatchKey(e); }

private:
    static uint32_t Flags(const QMouseEvent* e) { return MouseFlagsFromQt(e->buttons(), e->modifiers()); }
    void DispatchKey(QKeyEvent* e)
    {
        const uint32_t repeat = e->isAutoRepeat() ? 2u : 1u;
        if (const uint32_t vk = VirtualKeyFromQt(e->key()))
            OnKeyDown(vk, repeat, 0);
        const QString text = e->text();
        if (!text.isEmpty() && text.at(0).isPrint())
            OnChar(text.at(0).unicode(), repeat, 0);
    }
};

}  // namespace controls
