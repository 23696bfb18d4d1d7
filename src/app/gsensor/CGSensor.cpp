/*
 * Paints the G-sensor graph into an off-screen image and copies the visible part to the widget.
 * The setters pass data to m_series or store a display setting, and the paint that follows asks
 * the curve functions where to draw. Everything below the value row is redrawn on each paint; the
 * row itself is rewritten only when m_redrawText is set or when SetGSensorCursor delivers new
 * values. A resize replaces the image first and then rescales the series to the new width.
 */
#include "app/gsensor/CGSensor.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "controls/SkinBitmaps.h"
#include "controls/base/SysColors.h"
#include "controls/base/WinDraw.h"
#include "platform/OwnerMessages.h"
#include "platform/Trace.h"
#include "strings/UiLanguage.h"

namespace app {

namespace {

constexpr uint32_t kTitleText = 32792;  // "G-Sensor"
// Offsets from a column's label. With the first column at 20 the sign sits at 36 and the digits at
// 42, so the digits do not shift when the sign changes.
constexpr int kSignOffset = 16;
constexpr int kMagnitudeOffset = 22;

}  // namespace

CGSensor::CGSensor(QWidget* parent, platform::OwnerSink* owner, controls::COLORREF background)
    : QWidget(parent), m_owner(owner), m_bkColour(background), m_font("Arial")
{
    m_font.setPointSize(8);
    m_font.setWeight(QFont::Normal);
    m_ruler = controls::LoadSkinBitmap(kRulerBitmap);
    // Every pixel comes from the bitmap: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QString::fromStdString(LoadUiString(kTitleText)));
}

void CGSensor::SetBkColor(controls::COLORREF colour)
{
    // The system colour is looked up now and stored, so BkColor() returns the real colour and not
    // the marker.
    m_bkColour = colour == kDefaultColour ? controls::GetSysColor(controls::COLOR_BTNFACE) : colour;
    // Paints leave the value row alone, so its old background would stay without this flag.
    m_redrawText = true;
    update();
}

void CGSensor::SetGSensorInfo(const GSensorHeader& header)
{
    // The plot is prepared again and repainted only if the series reports true for the header.
    if (m_series.SetInfo(header)) {
        PrepareGraph();
        update();
    }
}

void CGSensor::SetGSensorData(const uint8_t* block, size_t bytes)
{
    m_series.SetData(block, bytes);
    update();
}

void CGSensor::PrepareGraph()
{
    m_series.PrepareGraph(width());
    platform::Trace("CGSensor::PrepareGraph - %d samples\n", m_series.ShownCount());
}

void CGSensor::SetGSensorCursor(double x, int index)
{
    // Stored before the sample check, so the position is known even while there is nothing to
    // plot. The fraction is cut off: 12.9 becomes 12.
    m_cursorX = int(x);
    if (m_series.ShownCount() < 2)
        return;
    // Without a result from the series the old value text stays, but the cursor line still moves
    // with the repaint below.
    if (const auto values = m_series.SetCursor(index))
        DrawValueText(*values);
    platform::Trace("CGSensor::SetGSensorCursor - x %d frame %d entry %d\n", m_cursorX, index, m_series.CursorIndex());
    update();
}

void CGSensor::SetLayoutMode(int mode)
{
    m_layoutMode = mode;
    update();
}

// ---- handlers

void CGSensor::OnPaint(QPainter& dc)
{
    // The image starts out null, so a paint that comes before any resize creates it here.
    if (m_bitmap.size() != QSize(std::max(kBitmapWidth, width()), height()))
        MakeBitmap();
    QPainter memory(&m_bitmap);
    DrawGraph(memory);
    // Painting on the image ends before it serves as the source of the copy.
    memory.end();
    dc.drawImage(QPoint(0, 0), m_bitmap, QRect(0, 0, width(), height()));
}

void CGSensor::OnClose()
{
    // The owner may be null; closing then has no effect at all.
    if (m_owner)
        m_owner->Post({WM_GSENSOR_CLOSED, 0, 0, {}});
}

void CGSensor::OnSize()
{
    MakeBitmap();
    m_series.Rescale(width());
    TraceGeometry();
}

// Where the window went: in the main window while docked, on the screen while floating.
void CGSensor::TraceGeometry() const
{
    platform::Trace("CGSensor - %s at %d,%d size %dx%d\n", isWindow() ? "floating" : "docked", x(), y(), width(),
                    height());
}

void CGSensor::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    OnPaint(dc);
}

void CGSensor::closeEvent(QCloseEvent* event)
{
    // The window stays: the main window decides whether it goes.
    event->ignore();
    OnClose();
}

void CGSensor::resizeEvent(QResizeEvent*) { OnSize(); }

void CGSensor::moveEvent(QMoveEvent*) { TraceGeometry(); }

void CGSensor::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Taken here, so that it never reaches the main window (where it switches the display size).
    event->accept();
    OnLButtonDblClk();
}

// ---- drawing into the bitmap

void CGSensor::MakeBitmap()
{
    // At least one pixel high, because an image without height is null and cannot be painted on.
    // The width never drops below kBitmapWidth, and OnPaint compares against the same minimum.
    m_bitmap = QImage(std::max(kBitmapWidth, width()), std::max(1, height()), QImage::Format_RGB32);
    m_bitmap.fill(controls::ToQColor(m_bkColour));
    // The fill has wiped the value row, so the next paint must write it again.
    m_redrawText = true;
}

void CGSensor::DrawGraph(QPainter& dc)
{
    if (m_redrawText) {
        m_redrawText = false;
        PutValueText(dc);
    }
    // Clearing this area removes the previous curves and cursor line; it starts below the value
    // row to keep the text.
    const controls::WinRect below{0, kValueRowHeight, m_bitmap.width(), m_bitmap.height()};
    controls::FillRectExact(dc, below, m_bkColour);
    DrawRuler(dc);
    // Drawn after the ruler and before the curves, so the curves run over the line.
    if (CursorLineShown(m_series, m_cursorX))
        controls::DrawLineTo(dc, {m_cursorX, kCursorBottom}, {m_cursorX, kValueRowHeight}, kCursorColour);
    DrawCurves(dc);
}

void CGSensor::DrawRuler(QPainter& dc) const
{
    for (const RulerCopy& c : RulerCopies(m_ruler.width(), m_bitmap.width()))
        dc.drawImage(QPoint(c.destX, kValueRowHeight), m_ruler, QRect(c.srcX, 0, c.width, m_ruler.height()));
}

void CGSensor::DrawCurves(QPainter& dc)
{
    const CurvePlan plan = PlanCurves(m_series, m_cursorX, m_anchor);
    const int baseline = GraphBaseline(height(), m_layoutMode);
    // Dense curves overlap a lot, so colours are combined by OR instead of covering each other:
    // red on green gives (255, 255, 0).
    if (plan.dense)
        dc.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    // The index pairs kGSensorAxes with kAxisColours, and PutValueText relies on the same order
    // for the text colours.
    for (size_t a = 0; a < kGSensorAxes.size(); ++a)
        for (const GraphSegment& s : CurveSegments(m_series, kGSensorAxes[a], plan, baseline, width()))
            controls::DrawLineTo(dc, {s.x1, s.y1}, {s.x2, s.y2}, kAxisColours[a]);
    dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CGSensor::DrawValueText(const GSensorValues& values)
{
    // Stored first, so that the values are not lost when there is no image yet; m_redrawText
    // starts out true and the first paint writes them.
    m_values = values;
    if (m_bitmap.isNull())
        return;  // drawn with the first paint
    QPainter dc(&m_bitmap);
    PutValueText(dc);
}

void CGSensor::PutValueText(QPainter& dc) const
{
    // The row is erased first, or the digits of the previous values would show through.
    controls::FillRectExact(dc, {0, 0, m_bitmap.width(), kValueRowHeight}, m_bkColour);
    // DrawGraph goes on using this painter, so the font and pen set here must not leak out.
    dc.save();
    dc.setFont(m_font);
    const std::array<ValueText, 3> texts = ValueTexts(m_values);
    for (size_t a = 0; a < texts.size(); ++a) {
        dc.setPen(controls::ToQColor(kAxisColours[a]));
        const ValueText& t = texts[a];
        const auto put = [&](int x, const std::string& text) {
            dc.drawText(QRect(x, 0, 100, kValueRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                        QString::fromStdString(text));
        };
        put(t.x, t.label);
        put(t.x + kSignOffset, t.sign);
        put(t.x + kMagnitudeOffset, t.magnitude);
    }
    dc.restore();
}

}  // namespace app
