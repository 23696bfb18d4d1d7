#include "controls/grid/CInPlaceEdit.h"

#include "controls/base/VirtualKeys.h"
#include "controls/grid/GridDefs.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace controls {

namespace {

constexpr uint32_t kEscape = 27;

QKeyEvent* CharEvent(uint32_t ch)
{
    const int key = ch == VK_BACK ? Qt::Key_Backspace : 0;
    return new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(char16_t(ch))));
}

}  // namespace

CInPlaceEdit::CInPlaceEdit(QWidget* parent, const WinRect& rect, uint32_t style, uint32_t id, int row, int column,
                           const QString& initialText, uint32_t firstChar, EndEditHandler onEnd)
    : QLineEdit(parent),
      m_nRow(row),
      m_nColumn(column),
      m_sInitText(initialText),
      m_bExitOnArrows(firstChar != VK_LBUTTON),
      m_Rect(rect),
      m_nId(id),
      m_OnEnd(std::move(onEnd))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrame(true);
    if (style & ES_RIGHT)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (style & ES_CENTER)
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    if (parent)
        setFont(parent->font());
    setGeometry(m_Rect.ToQRect());
    setText(initialText);
    show();
    setFocus();
    ApplyFirstChar(firstChar);
}

void CInPlaceEdit::ApplyFirstChar(uint32_t firstChar)
{
    if (firstChar == VK_LBUTTON || firstChar == VK_RETURN) {
        end(false);
    } else if (firstChar == VK_BACK) {
        end(false);
        QCoreApplication::postEvent(this, CharEvent(firstChar));
    } else if (firstChar == VK_TAB || (firstChar >= VK_SPACE && firstChar <= VK_DOWN)) {
        selectAll();
    } else {
        // Every other character (below 0x80 or not) is typed over the selection.
        selectAll();
        QCoreApplication::postEvent(this, CharEvent(firstChar));
    }
}

bool CInPlaceEdit::event(QEvent* e)
{
    // The edit takes every key, Tab included, before focus navigation sees it.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* e)
{
    // Alt combinations (menu mnemonics) are swallowed.
    if ((e->modifiers() & Qt::AltModifier) && !e->text().isEmpty())
        return;
    if (OnKeyDown(VirtualKeyFromQt(e->key()), e->modifiers()))
        return;
    const QString text = e->text();
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        OnChar(VK_TAB);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        OnChar(VK_RETURN);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        OnChar(kEscape);
        return;
    }
    QLineEdit::keyPressEvent(e);
    // The edit takes every key: one it has no use for (Up in a clicked edit)
    // must not reach the grid beneath and move its focus.
    e->accept();
    if (!text.isEmpty())
        GrowToText();
}

bool CInPlaceEdit::OnKeyDown(uint32_t vk, Qt::KeyboardModifiers mods)
{
    switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (m_bExitOnArrows || (mods & Qt::ControlModifier)) {
            LeaveWith(vk);
            return true;
        }
        return false;
    default: return false;
    }
}

bool CInPlaceEdit::OnChar(uint32_t ch)
{
    if (ch == kEscape)
        setText(m_sInitText);
    LeaveWith(ch);
    return true;
}

void CInPlaceEdit::LeaveWith(uint32_t key)
{
    m_nLastChar = key;
    // The focus goes back to the control the edit works for: over a grid the
    // parent is its client area, which takes no focus itself.
    QWidget* target = parentWidget();
    while (target && target->focusPolicy() == Qt::NoFocus && target->parentWidget())
        target = target->parentWidget();
    if (target)
        target->setFocus();
    // Giving the focus away ends the edit; without a window system that
    // moves the focus, end it here (a second call does nothing).
    EndEdit();
}

void CInPlaceEdit::GrowToText()
{
    const int width = fontMetrics().horizontalAdvance(text() + QStringLiteral("  "));
    if (width <= m_Rect.Width())
        return;
    const int limit = parentWidget() ? parentWidget()->width() : m_Rect.left + width;
    m_Rect.right = std::min(m_Rect.left + width, limit);
    setGeometry(m_Rect.ToQRect());
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    EndEdit();
}

void CInPlaceEdit::EndEdit()
{
    // Its own flag, not visibility: an edit whose grid is hidden still ends
    // (and reports) when it then loses the focus.
    static bool ending = false;
    if (ending || m_bEnded)
        return;
    ending = true;
    m_bEnded = true;
    GridItem item;
    item.row = m_nRow;
    item.col = m_nColumn;
    item.mask = GVIF_TEXT | GVIF_PARAM;
    item.lParam = static_cast<intptr_t>(m_nLastChar);
    item.strText = text();
    if (m_OnEnd)
        m_OnEnd(m_nId, LVN_ENDLABELEDITW, item);
    hide();
    close();  // deletes the edit once control is back in the event loop
    ending = false;
}

}  // namespace controls
