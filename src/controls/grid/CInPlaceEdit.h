#pragma once
// The edit box a cell opens over itself while its text is edited. It ends
// when it loses the focus (Tab, Enter, Escape, navigation keys, a click
// elsewhere), reports the text once and deletes itself.

#include "controls/base/WinRect.h"
#include "controls/grid/GridItem.h"

#include <QLineEdit>

#include <functional>

namespace controls {

class CInPlaceEdit : public QLineEdit {
public:
    // The end-of-edit report: the edit's control id, LVN_ENDLABELEDITW, and
    // the cell with mask text and data, data = the key that ended the edit.
    using EndEditHandler = std::function<void(uint32_t id, uint32_t code, const GridItem& item)>;

    // style: ES_RIGHT or ES_CENTER from the cell's format, or 0. firstChar
    // is the key that started the edit: VK_LBUTTON for a click, or the
    // character typed, which goes into the edit and is never lost.
    CInPlaceEdit(QWidget* parent, const WinRect& rect, uint32_t style, uint32_t id, int row, int column,
                 const QString& initialText, uint32_t firstChar, EndEditHandler onEnd = {});

    // Reports the text to the owner and closes the edit; a call while any
    // editor is ending does nothing.
    void EndEdit();
    // The owner is going: the edit closes without reporting to it.
    void ForgetOwner() { m_OnEnd = {}; }
    uint32_t GetLastChar() const { return m_nLastChar; }
    const WinRect& GetRect() const { return m_Rect; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void ApplyFirstChar(uint32_t firstChar);
    bool OnKeyDown(uint32_t vk, Qt::KeyboardModifiers mods);
    bool OnChar(uint32_t ch);
    void LeaveWith(uint32_t key);
    void GrowToText();

    int m_nRow;
    int m_nColumn;
    QString m_sInitText;
    uint32_t m_nLastChar = 0;
    bool m_bExitOnArrows;
    WinRect m_Rect;
    uint32_t m_nId;
    EndEditHandler m_OnEnd;
    bool m_bEnded = false;
};

}  // namespace controls
