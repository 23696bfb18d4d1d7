#pragma once
// Texts that must fit the fixed boxes of a dialog's controls: a translation
// longer than its box is drawn in a smaller size of its font instead
// of being cut.
class QWidget;
class QString;

namespace app {

// The width a control has for its own text, which `text` receives: a group
// box's title between its margins, a button's or a combo box's text beside
// its frame and arrow, a label's whole width. -1 for a control of another kind.
int TextRoom(const QWidget& control, QString& text);

// Gives every control of `dialog` that shows a text the font it was built
// with, or the largest smaller size of it (down to a floor) in which the text fits.
void FitControlTexts(QWidget& dialog);

}  // namespace app
