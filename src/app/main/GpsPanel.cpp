/*
 * Creates the GPS widgets as children of the dialog and keeps their pictures, colours and texts in
 * step with incoming entries. Showing the panel sets the flag that lets OnGpsData through; an
 * entry then becomes three texts, a fix or no-fix state and a compass picture. The texts are not
 * widgets: a layer widget calls back into the panel to paint them. Creation must come first,
 * because the placing code uses the caption without a null check.
 */
#include "app/main/GpsPanel.h"

#include <QPainter>
#include <QWidget>

#include "app/layout/CObjLayout.h"
#include "app/layout/ControlIds.h"
#include "app/main/GpsTexts.h"
#include "controls/CTransStatic.h"
#include "controls/SkinBitmaps.h"
#include "strings/UiLanguage.h"

namespace app {

using controls::COLORREF;
using controls::CTransStatic;

namespace {

// The values' rectangles, relative to x0 (the GPS rectangle's right edge less 20).
constexpr int kValueTop = 20;
constexpr int kValueWidth = 70;
constexpr int kValueHeight = 16;
constexpr int kLongitudeX = 30;
constexpr int kLatitudeX = 110;
constexpr int kCaptionX = 190;
constexpr int kCaptionWidth = 60;
constexpr int kSpeedX = 250;
constexpr int kSpeedButtonsX = 300;
// A value's text may run past its rectangle (the trailing spaces); the layer
// reaches this far beyond the speed's rectangle.
constexpr int kTextSpill = 60;

// The values are painted by their owner; this layer is that owner, lying
// under every other control of the window, so that the panel's font and
// painting stay the panel's and the buttons keep covering the texts.
class GpsTextLayer final : public QWidget {
public:
    GpsTextLayer(QWidget* parent, const GpsPanel& panel) : QWidget(parent), m_panel(panel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_panel.PaintGpsTexts(p);
    }

private:
    // The dialog owns the layer, not the panel, so the panel must still exist whenever the layer
    // paints.
    const GpsPanel& m_panel;
};

// A picture static shows its bitmap centred; what the bitmap leaves free is
// the see-through red.
QImage Centred(const QImage& bitmap, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(controls::ToQColor(CTransStatic::kTransparent));
    QPainter p(&out);
    // A bitmap larger than the area gets negative offsets and loses its outer edges instead of
    // being scaled.
    p.drawImage((size.width() - bitmap.width()) / 2, (size.height() - bitmap.height()) / 2, bitmap);
    return out;
}

void Move(QWidget* w, const UiXywh& r) { w->setGeometry(r.x, r.y, r.w, r.h); }

}  // namespace

GpsPanel::GpsPanel(QWidget& dialog, CObjLayout& layout) : m_dialog(dialog), m_layout(layout) {}

GpsPanel::~GpsPanel() = default;

CTransStatic* GpsPanel::NewPicture()
{
    // The dialog deletes the picture as its child; the QPointer members then turn null, which is
    // why later methods test them.
    auto* picture = new CTransStatic(&m_dialog);
    picture->hide();
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    return picture;
}

void GpsPanel::CreateGpsPanel()
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPointSize(8);
    m_font.setWeight(QFont::Normal);

    UiSet& ui = m_layout.Ui();
    // This changes the shared layout record itself, so a second call would shift everything by
    // another 30. The reference taken next already sees the moved rectangle.
    ui.m_rcGpsText.x += 30;
    const UiXywh& r = ui.m_rcGpsText;
    const QSize size(r.w, r.h);
    m_fix = NewPicture();
    m_noFix = NewPicture();
    Move(m_fix, r);
    Move(m_noFix, r);
    m_fix->SetBitmap(Centred(controls::LoadSkinBitmap(kFixBitmap), size));
    m_noFix->SetBitmap(Centred(controls::LoadSkinBitmap(kNoFixBitmap), size));

    m_caption = new CTransStatic(&m_dialog);
    m_caption->hide();
    m_caption->setFont(m_font);
    m_caption->SetTextColor(kCaptionColour);

    // With x 430 after the shift and a width of 50, x0 is 460: the longitude starts at 490 and the
    // unit buttons at 760.
    const int x0 = r.w + r.x - 20;
    PlaceValues(x0);
    PlaceSpeedButtons(x0 + kSpeedButtonsX);
    SetCaptionText();
    // Reset before the first texts are set: with the panel marked as hidden, SetGpsFixState
    // returns at once and the empty entry cannot make a picture visible.
    m_mph = m_panelShown = m_fixShown = 0;
    SetGpsTexts(_GpsValEntry{});
}

void GpsPanel::SetCaptionText()
{
    if (m_caption)
        m_caption->SetWindowText(QString::fromStdString(LoadUiString(kSpeedCaptionText)));
}

void GpsPanel::PlaceValues(int x0)
{
    m_caption->setGeometry(x0 + kCaptionX, kValueTop, kCaptionWidth, kValueHeight);
    const int left = x0 + kLongitudeX;
    auto* layer = new GpsTextLayer(&m_dialog, *this);
    layer->setFont(m_font);
    // The layer starts at the longitude's left edge and is 250 + 70 + 60 - 30 = 350 wide.
    layer->setGeometry(left, kValueTop, kSpeedX + kValueWidth + kTextSpill - kLongitudeX, kValueHeight + 2);
    layer->lower();
    layer->show();
    m_layer = layer;
    const std::pair<controls::COverlayText*, int> places[] = {
        {&m_longitude, kLongitudeX}, {&m_latitude, kLatitudeX}, {&m_speed, kSpeedX}};
    for (auto [value, x] : places) {
        value->SetOwner(layer);
        value->SetColor(kNoValueColour);
        // Rectangles are relative to the layer, not the dialog, so x0 cancels out: the values
        // start at 0, 80 and 220.
        value->SetRect(x0 + x - left, 0, kValueWidth, kValueHeight);
    }
}

void GpsPanel::PlaceSpeedButtons(int x)
{
    UiSet& ui = m_layout.Ui();
    // Both buttons share one spot, since the calls to ShowSpeedButtons make at most one of them
    // visible.
    ui.m_ptBtn[kIdMph - kRunTimeButtonFirst].x = x;
    ui.m_ptBtn[kIdKmh - kRunTimeButtonFirst].x = x;
    // The skin buttons keep the size of their bitmap's frame.
    const int y = ui.m_ptBtn[kIdMph - kRunTimeButtonFirst].y;
    for (int id : {kIdMph, kIdKmh})
        if (QWidget* button = m_layout.Control(id))
            button->move(x, y);
}

void GpsPanel::CreateCompass()
{
    m_compass = NewPicture();
    UiXywh& r = m_layout.Ui().m_rcCompass;
    r.y -= 1;
    Move(m_compass, r);
    for (int i = 0; i < kCompassPictures; ++i)
        m_compassBitmaps[size_t(i)] = Centred(controls::LoadSkinBitmap(kCompassBitmap + unsigned(i)), QSize(r.w, r.h));
    // Comes after the loop because it takes its picture from the bitmaps loaded there.
    SetCompassHeading(kCompassSouth);
}

std::array<controls::COverlayText*, 3> GpsPanel::Values() { return {&m_longitude, &m_latitude, &m_speed}; }

void GpsPanel::ShowSpeedButtons(bool mph, bool kmh) const
{
    if (QWidget* b = m_layout.Control(kIdMph))
        b->setVisible(mph);
    if (QWidget* b = m_layout.Control(kIdKmh))
        b->setVisible(kmh);
}

void GpsPanel::ShowGpsPanel(int show)
{
    if (show != m_panelShown) {
        const bool visible = show != 0;
        if (m_caption)
            m_caption->setVisible(visible);
        for (controls::COverlayText* value : Values())
            value->Show(visible);
        if (m_compass)
            m_compass->setVisible(visible);
        // The visible button is the one for the unit not in use, so pressing it switches over.
        ShowSpeedButtons(m_mph == 0, m_mph != 0);
        m_panelShown = show;
        m_gpsInfo = show;
    }
    if (!m_fix || !m_noFix)
        return;
    if (show != 0) {
        // Must follow the update of m_panelShown, or it would return early. Hiding leaves
        // m_fixShown as it was, so a fix from the last showing is cleared here and the values turn
        // grey. A repeated show call also gets this far and returns to the no-fix state until the
        // next entry.
        SetGpsFixState(false);
        m_fix->hide();
        m_noFix->show();
    } else {
        m_fix->hide();
        m_noFix->hide();
        ShowSpeedButtons(false, false);
    }
}

void GpsPanel::ColourValues(COLORREF colour)
{
    for (controls::COverlayText* value : Values()) {
        value->SetColor(colour);
        value->SetText(value->GetText());  // repaints it in the new colour
    }
}

void GpsPanel::SetGpsFixState(bool values)
{
    if (!m_panelShown || !m_fix || !m_noFix)
        return;
    // Only a change of state touches the pictures and colours, so repeated calls with the same
    // state do nothing.
    if (!m_fixShown && values) {
        m_fix->show();
        m_noFix->hide();
        ColourValues(kValueColour);
        m_fixShown = 1;
    } else if (m_fixShown && !values) {
        m_fix->hide();
        m_noFix->show();
        ColourValues(kNoValueColour);
        m_fixShown = 0;
    }
}

void GpsPanel::SetGpsTexts(const _GpsValEntry& entry)
{
    // Each value is compared with exactly 0, which stands for "no value": a
    // position exactly on the equator or the prime meridian reads as missing.
    if (entry.longitude != 0) {
        SetGpsFixState(true);
    } else {
        m_longitude.SetColor(kNoValueColour);
    }
    m_longitude.SetText(LongitudeText(entry.longitude));
    if (entry.latitude != 0) {
        SetGpsFixState(true);
    } else {
        m_latitude.SetColor(kNoValueColour);
    }
    m_latitude.SetText(LatitudeText(entry.latitude));
    const bool none = entry.speed == 0 && entry.longitude == 0 && entry.latitude == 0;
    // The no-fix state needs all three fields at 0. A parked car with a position has speed 0 and
    // reads 0.0, not the no-speed text; a speed of 100 in mph mode reads 62.1.
    SetGpsFixState(!none);
    m_speed.SetText(none ? NoSpeedText() : SpeedText(entry.speed, m_mph != 0));
}

void GpsPanel::SetCompassHeading(int index)
{
    // A bad index leaves the last picture and index in place.
    if (!m_compass || index < 0 || index >= kCompassPictures)
        return;
    m_compassIndex = index;
    m_compass->SetBitmap(m_compassBitmaps[size_t(index)]);
}

void GpsPanel::PaintGpsTexts(QPainter& dc) const
{
    if (!m_gpsInfo)
        return;
    dc.setFont(m_font);
    // An opaque black text background, so that a new text covers the old one.
    dc.setBackgroundMode(Qt::OpaqueMode);
    dc.setBackground(Qt::black);
    m_longitude.Draw(dc);
    m_latitude.Draw(dc);
    m_speed.Draw(dc);
}

void GpsPanel::OnGpsData(const _GpsValEntry& entry)
{
    if (!m_gpsInfo)
        return;
    // PanelEntry zeroes position and speed when the entry is not valid but keeps the heading, so
    // the compass still turns without a fix.
    SetGpsTexts(PanelEntry(entry));
    SetCompassHeading(CompassIndex(entry.heading));
}

void GpsPanel::ClearValues()
{
    for (controls::COverlayText* value : Values())
        value->SetText(QStringLiteral(" "));
    // Recolouring sets each value's current text again, so the blanks written above survive it.
    // The compass keeps its last picture.
    SetGpsFixState(false);
}

void GpsPanel::OnSpeedMph()
{
    if (m_mph)
        return;
    // The speed on screen is not converted; the new unit appears with the next SetGpsTexts.
    m_mph = 1;
    ShowSpeedButtons(false, true);
}

void GpsPanel::OnSpeedKmh()
{
    if (!m_mph)
        return;
    m_mph = 0;
    ShowSpeedButtons(true, false);
}

}  // namespace app
