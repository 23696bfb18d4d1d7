/*
 * Lays out a dialog from its template. Apply reads the template, gets two fonts and the base units
 * from FontsFor, saves the dialog's font, and then sizes the dialog and walks its controls. The
 * base units must be known before any box is placed, since they turn template units into pixels.
 * Restore undoes only the dialog's font and also runs from the destructor.
 */
#include "app/dialogs/scaler/CDialogScaler.h"

#include <QComboBox>
#include <QFontMetrics>

#include <algorithm>

#include "app/dialogs/scaler/ControlId.h"
#include "app/dialogs/templates/DialogTemplateReader.h"
#include "controls/base/FontSubstitutes.h"
#include "controls/grid/LogFont.h"

namespace app {

namespace {

constexpr uint8_t kDefaultCharset = 1;

// The logical font the template asks for at `height` pixels.
QFont MakeFont(const DialogFontSpec& spec, int height)
{
    // The faces templates name resolve to their metric twins.
    static const bool substitutes = (controls::InstallFontSubstitutes(), true);
    (void)substitutes;
    controls::LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = spec.weight;
    lf.lfItalic = spec.italic ? 1 : 0;
    lf.lfCharSet = kDefaultCharset;
    // A longer face name is cut: of 40 characters the first 31 are copied.
    const size_t n = std::min<size_t>(spec.face.size(), 31);
    std::copy_n(spec.face.data(), n, lf.lfFaceName);
    return controls::ToQFont(lf);
}

}  // namespace

void PlaceControl(QWidget* control, PixelBox box)
{
    if (auto* combo = dynamic_cast<QComboBox*>(control))
        box.height = combo->sizeHint().height();
    control->setGeometry(box.x, box.y, box.width, box.height);
    control->update();
}

FontMeasure MeasureWithQt(const QFont& font)
{
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(QString::fromLatin1(kBaseUnitLetters)), metrics.height()};
}

TemplateFonts FontsFor(const TemplateLayout& layout, double dpi, const MeasureFont& measure)
{
    const DialogFontSpec spec = FontOf(layout);
    TemplateFonts fonts;
    fonts.dialog = MakeFont(spec, DialogFontHeight(spec.pointSize, dpi));
    fonts.control = MakeFont(spec, ControlFontHeight(spec.pointSize, dpi));
    const FontMeasure measured = (measure ? measure : MeasureWithQt)(fonts.dialog);
    fonts.units = BaseUnitsOf(measured.lettersExtent, measured.height);
    return fonts;
}

CDialogScaler::CDialogScaler(MeasureFont measure) : m_measure(measure ? std::move(measure) : MeasureWithQt) {}

CDialogScaler::~CDialogScaler() { Restore(); }

bool CDialogScaler::Apply(const DialogResources& module, QWidget* dialog, uint32_t templateId, double dpi)
{
    // Restoring first keeps the font saved below the dialog's own, not the one an earlier Apply
    // gave it.
    if (m_dialog)
        Restore();
    if (!dialog)
        return false;
    const std::optional<TemplateLayout> layout = ReadDialogTemplate(module.Find(templateId));
    if (!layout)
        return false;
    m_templateId = templateId;
    m_module = &module;

    m_fonts = FontsFor(*layout, dpi, m_measure);
    // Read before setFont below, which would itself set this attribute.
    m_oldFontWasSet = dialog->testAttribute(Qt::WA_SetFont);
    m_oldFont = dialog->font();
    m_dialog = dialog;
    dialog->setFont(m_fonts.dialog);
    dialog->resize(PixelsX(layout->cx, m_fonts.units), PixelsY(layout->cy, m_fonts.units));
    ScaleControls(*layout);
    return true;
}

// Each item takes the next child with its id after the one found last, so that
// several labels with one id are matched in order; the first item without a
// window ends the walk.
void CDialogScaler::ScaleControls(const TemplateLayout& layout)
{
    const std::vector<QWidget*> children = ControlChildren(*m_dialog);
    auto from = children.begin();
    m_scaled = 0;
    for (const TemplateItem& item : layout.items) {
        // With items 5, 5, 7 and children 5, 7, 5, the two 5s match the first and third child; the
        // 7 lies behind the search by then, so the walk stops with m_scaled at 2.
        const auto found = std::find_if(from, children.end(), [&](QWidget* w) { return ControlId(w) == item.id; });
        if (found == children.end())
            return;
        (*found)->setFont(m_fonts.control);
        // The font is set before this call because a combo box takes its height from a size hint
        // that depends on the font.
        PlaceControl(*found, PixelsOf(item.x, item.y, item.cx, item.cy, m_fonts.units));
        ++m_scaled;
        from = std::next(found);
    }
}

void CDialogScaler::Restore()
{
    // m_dialog turns null by itself when the dialog is destroyed, so m_module tells whether
    // something is still applied and needs clearing.
    if (!m_module)
        return;
    if (m_dialog) {
        // A dialog that inherited its font inherits again.
        m_dialog->setFont(m_oldFontWasSet ? m_oldFont : QFont());
        if (!m_oldFontWasSet)
            m_dialog->setAttribute(Qt::WA_SetFont, false);
        m_dialog->update();
    }
    // m_fonts and m_scaled are left alone, so Units() and ScaledControls() still answer for the
    // last Apply.
    m_dialog = nullptr;
    m_module = nullptr;
    m_templateId = 0;
    m_oldFont = QFont();
}

}  // namespace app
