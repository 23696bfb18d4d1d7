#pragma once
// The G-sensor window: the three acceleration axes of the current recording as
// red, green and blue curves over a ruler, their values at the play position as
// text, and a yellow cursor line that follows playback. Everything is drawn into
// an off-screen bitmap, which a paint copies to the window.
//
// The main window feeds it: SetGSensorInfo and SetGSensorData with the engine's
// WM_GSENSOR_INFO and WM_GSENSOR_DATA payloads, PrepareGraph when the recording's
// length is applied (or after feeding a window opened later), SetGSensorCursor on
// every play position. The close box only posts WM_GSENSOR_CLOSED (wParam 0,
// lParam 0) to the owner sink; the main window then hides or deletes the window.
#include <QFont>
#include <QImage>
#include <QWidget>

#include <cstddef>
#include <cstdint>

#include "app/gsensor/GSensorCurves.h"
#include "app/gsensor/GSensorSeries.h"
#include "controls/base/ColorRef.h"
#include "platform/OwnerSink.h"

namespace app {

class CGSensor : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDialogId = 183;
    static constexpr int kRulerBitmap = 223;
    static constexpr int kBitmapWidth = 1280;
    // SetBkColor's "no colour": the system's button face.
    static constexpr controls::COLORREF kDefaultColour = 0xFFFFFFFF;
    static constexpr controls::COLORREF kCursorColour = controls::RGB(255, 255, 0);
    static constexpr controls::COLORREF kAxisColours[3] = {controls::RGB(255, 0, 0), controls::RGB(0, 255, 0),
                                                           controls::RGB(128, 128, 255)};

    // `owner` receives WM_GSENSOR_CLOSED (may be null); `background` is the
    // window colour until SetBkColor changes it.
    CGSensor(QWidget* parent, platform::OwnerSink* owner, controls::COLORREF background);

    void SetBkColor(controls::COLORREF colour);
    // The engine's 7-byte header; a header without samples clears the plot.
    void SetGSensorInfo(const GSensorHeader& header);
    // The engine's sample block of `bytes` bytes; only what it holds is read.
    void SetGSensorData(const uint8_t* block, size_t bytes);
    // Shows the samples received since the last header.
    void PrepareGraph();
    // The play position: the cursor at pixel x, frame `index`.
    void SetGSensorCursor(double x, int index);
    // The main window's display-size index (0 puts the baseline higher); redraws.
    void SetLayoutMode(int mode);

    // The handlers behind the Qt events.
    void OnPaint(QPainter& dc);
    void OnClose();
    void OnSize();
    void OnLButtonDblClk() {}

    const GSensorSeries& Series() const { return m_series; }
    const QImage& Bitmap() const { return m_bitmap; }
    int CursorX() const { return m_cursorX; }
    int LayoutMode() const { return m_layoutMode; }
    controls::COLORREF BkColor() const { return m_bkColour; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void MakeBitmap();
    void TraceGeometry() const;
    void DrawGraph(QPainter& dc);
    void DrawRuler(QPainter& dc) const;
    void DrawCurves(QPainter& dc);
    void DrawValueText(const GSensorValues& values);
    void PutValueText(QPainter& dc) const;

    platform::OwnerSink* m_owner;
    GSensorSeries m_series;
    DenseAnchor m_anchor;
    GSensorValues m_values;  // what the value text shows
    controls::COLORREF m_bkColour;
    QFont m_font;
    QImage m_ruler;
    QImage m_bitmap;
    bool m_redrawText = true;
    int m_cursorX = 0;
    int m_layoutMode = 2;
};

}  // namespace app
