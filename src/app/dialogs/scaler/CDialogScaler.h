#pragma once
// Lays a dialog out again right after it was made, from its own template, as
// the template gives it at a chosen dpi with the template's font: the dialog's
// client size, and every control's box and font in template order. Restore
// gives the dialog its former font back; the controls keep what they got.
//
// Fonts are values here, so the dialog and each control own their own copy
// for as long as they live; nothing is released behind a widget's back.
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "app/dialogs/scaler/DialogUnits.h"
#include "app/dialogs/templates/DialogResources.h"

namespace app {

struct FontMeasure {
    int lettersExtent = 0;  // width of kBaseUnitLetters
    int height = 0;         // the text height (ascent + descent)
};
// How a font is measured; tests put in the metrics they need.
using MeasureFont = std::function<FontMeasure(const QFont& font)>;
FontMeasure MeasureWithQt(const QFont& font);

// The fonts a template asks for at `dpi` and the base units the dialog's font
// gives: what both the scaler and the builder lay out with.
struct TemplateFonts {
    QFont dialog;
    QFont control;
    DialogBaseUnits units;
};
// Moves a control to `box`; a drop-down list keeps the height its font gives
// it, as its template height is that of its dropped list.
void PlaceControl(QWidget* control, PixelBox box);

TemplateFonts FontsFor(const TemplateLayout& layout, double dpi, const MeasureFont& measure = MeasureWithQt);

class CDialogScaler {
public:
    explicit CDialogScaler(MeasureFont measure = MeasureWithQt);
    ~CDialogScaler();
    CDialogScaler(const CDialogScaler&) = delete;
    CDialogScaler& operator=(const CDialogScaler&) = delete;

    // Scales `dialog` from template `templateId` of `module`; restores first
    // when a dialog is applied. False, with nothing changed, when the template
    // is missing or does not read.
    bool Apply(const DialogResources& module, QWidget* dialog, uint32_t templateId, double dpi);
    // Gives the dialog its old font back and forgets it. Nothing when nothing is applied.
    void Restore();

    // What the last Apply worked with.
    const DialogBaseUnits& Units() const { return m_fonts.units; }
    const QFont& Font() const { return m_fonts.dialog; }
    const QFont& ControlFont() const { return m_fonts.control; }
    int ScaledControls() const { return m_scaled; }

private:
    void ScaleControls(const TemplateLayout& layout);

    MeasureFont m_measure;
    uint32_t m_templateId = 0;
    const DialogResources* m_module = nullptr;
    QPointer<QWidget> m_dialog;
    TemplateFonts m_fonts;
    QFont m_oldFont;
    bool m_oldFontWasSet = false;  // the dialog had a font of its own, not its parent's

    int m_scaled = 0;
};

}  // namespace app
