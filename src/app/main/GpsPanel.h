#pragma once
// The GPS panel in the main window's title band: the fix pictures, the
// longitude, latitude and speed of the current frame, the speed-unit buttons
// (km/h or mph) and the compass. The main window owns one panel and forwards
// its GPS messages and the unit buttons to it; the panel's widgets are children
// of the window, placed from the layout record.
#include <QFont>
#include <QImage>
#include <QPointer>

#include <array>
#include <memory>

#include "controls/COverlayText.h"
#include "controls/CTransStatic.h"
#include "controls/base/ColorRef.h"
#include "playback/_GpsValEntry.h"

class QPainter;
class QWidget;

namespace app {

class CObjLayout;

class GpsPanel {
public:
    static constexpr unsigned kFixBitmap = 200;
    static constexpr unsigned kNoFixBitmap = 201;
    static constexpr unsigned kCompassBitmap = 248;  // + the compass index
    static constexpr unsigned kSpeedCaptionText = 339;
    static constexpr controls::COLORREF kNoValueColour = controls::RGB(64, 64, 64);
    static constexpr controls::COLORREF kValueColour = controls::RGB(255, 128, 0);
    static constexpr controls::COLORREF kCaptionColour = controls::RGB(255, 255, 255);
    static constexpr int kShow = 5;
    static constexpr int kHide = 0;

    // `dialog` is the main window; the layout holds its record and the speed-unit buttons.
    GpsPanel(QWidget& dialog, CObjLayout& layout);
    ~GpsPanel();
    GpsPanel(const GpsPanel&) = delete;
    GpsPanel& operator=(const GpsPanel&) = delete;

    // Set-up, once each and in this order: the pictures, caption and values
    // (moving the record's GPS rectangle and speed-unit buttons), then the compass.
    void CreateGpsPanel();
    void CreateCompass();

    // kShow or kHide. A change shows or hides the caption, values and compass
    // and sets the GPS-info flag to `show`; the pictures and unit buttons follow.
    void ShowGpsPanel(int show);
    // The fix picture and orange values (true) or the no-fix picture and grey
    // values (false); only while the panel is shown.
    void SetGpsFixState(bool values);
    void SetGpsTexts(const _GpsValEntry& entry);
    void SetCompassHeading(int index);
    // Draws the visible values over the window's background, while the
    // GPS-info flag is set (the text layer's paint handler calls it).
    void PaintGpsTexts(QPainter& dc) const;

    // The panel's share of WM_GPS_DATA: with the GPS-info flag set, the texts of
    // the entry (no fix reads as no position) and the compass of its heading.
    void OnGpsData(const _GpsValEntry& entry);
    // A closed source: the three values read " " in the no-fix state.
    void ClearValues();
    // The speed caption in the interface language, after a language change.
    void ReloadTexts();

    // Buttons 1119 and 1120: the next values are shown in the other unit.
    void OnSpeedMph();
    void OnSpeedKmh();

    int GpsInfo() const { return m_gpsInfo; }
    void SetGpsInfo(int info) { m_gpsInfo = info; }
    int PanelShown() const { return m_panelShown; }
    bool FixShown() const { return m_fixShown != 0; }
    bool Mph() const { return m_mph != 0; }
    int CompassShown() const { return m_compassIndex; }

    // The widgets, for the window's tests.
    controls::CTransStatic* FixPicture() const { return m_fix; }
    controls::CTransStatic* NoFixPicture() const { return m_noFix; }
    controls::CTransStatic* SpeedCaption() const { return m_caption; }
    controls::CTransStatic* Compass() const { return m_compass; }
    QWidget* TextLayer() const { return m_layer; }
    const controls::COverlayText& Longitude() const { return m_longitude; }
    const controls::COverlayText& Latitude() const { return m_latitude; }
    const controls::COverlayText& Speed() const { return m_speed; }

private:
    controls::CTransStatic* NewPicture();
    void PlaceValues(int x0);
    void PlaceSpeedButtons(int x);
    void ShowSpeedButtons(bool mph, bool kmh) const;
    void ColourValues(controls::COLORREF colour);
    std::array<controls::COverlayText*, 3> Values();
    void TraceShown();

    QWidget& m_dialog;
    CObjLayout& m_layout;
    QFont m_font;
    QPointer<controls::CTransStatic> m_fix;
    QPointer<controls::CTransStatic> m_noFix;
    QPointer<controls::CTransStatic> m_caption;
    QPointer<controls::CTransStatic> m_compass;
    QPointer<QWidget> m_layer;
    controls::COverlayText m_longitude;
    controls::COverlayText m_latitude;
    controls::COverlayText m_speed;
    std::array<QImage, 8> m_compassBitmaps;
    int m_panelShown = kHide;
    int m_fixShown = 0;
    int m_mph = 0;
    int m_gpsInfo = 0;
    int m_compassIndex = -1;
    QString m_lastTraced;
};

}  // namespace app
