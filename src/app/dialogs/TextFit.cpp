#include "app/dialogs/TextFit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

#include "app/dialogs/scaler/ControlId.h"

namespace app {

namespace {

constexpr int kGroupTitleMargins = 2 * 11;
constexpr int kButtonFrame = 8;
constexpr int kComboArrow = 24;
constexpr const char* kBuiltFont = "zrplayBuiltFont";
// The smallest sizes in which a text is still read.
constexpr double kSmallestPoints = 6.0;
constexpr int kSmallestPixels = 8;

// The next smaller size of `font`, in whichever unit it was given; false at the floor.
bool Shrink(QFont& font)
{
    if (font.pointSizeF() > 0) {
        if (font.pointSizeF() - 0.5 < kSmallestPoints)
            return false;
        font.setPointSizeF(font.pointSizeF() - 0.5);
        return true;
    }
    if (font.pixelSize() - 1 < kSmallestPixels)
        return false;
    font.setPixelSize(font.pixelSize() - 1);
    return true;
}

// The font the control was built with, kept on it the first time it is fitted.
QFont BuiltFont(QWidget& control)
{
    const QVariant kept = control.property(kBuiltFont);
    if (kept.isValid())
        return kept.value<QFont>();
    control.setProperty(kBuiltFont, control.font());
    return control.font();
}

void FitText(QWidget& control)
{
    const QFont base = BuiltFont(control);
    control.setFont(base);
    QString text;
    const int room = TextRoom(control, text);
    if (room < 0 || text.isEmpty())
        return;
    QFont font = base;
    while (QFontMetrics(font).horizontalAdvance(text) > room && Shrink(font)) {
    }
    if (font != base)
        control.setFont(font);
}

}  // namespace

int TextRoom(const QWidget& control, QString& text)
{
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        text = group->title();
        return control.width() - kGroupTitleMargins;
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        text = button->text();
        return control.width() - kButtonFrame;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        text = combo->currentText();
        return control.width() - kComboArrow;
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        text = label->text();
        return control.width();
    }
    return -1;
}

void FitControlTexts(QWidget& dialog)
{
    for (QWidget* control : ControlChildren(dialog))
        FitText(*control);
}

}  // namespace app
