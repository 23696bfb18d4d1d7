#pragma once
// Double buffering: drawing goes into an off-screen image of the painted area,
// which is copied onto the target when the CMemDC goes out of scope.

#include "controls/base/ColorRef.h"
#include "controls/base/WinRect.h"

#include <QImage>
#include <QPoint>

namespace controls {

class CMemDC {
public:
    // The slider's form: area null means the whole target. With copyBackground the
    // buffer starts as the target's pixels of the area, otherwise filled with background.
    CMemDC(QImage* target, const WinRect* area, bool copyBackground, COLORREF background);
    // The grid's form: the whole target, filled with the background colour.
    CMemDC(QImage* target, COLORREF background);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // The buffer; its pixel (0, 0) stands for Origin() on the target.
    QImage& Bitmap() { return m_bitmap; }
    QPoint Origin() const { return QPoint(m_area.left, m_area.top); }
    const WinRect& Area() const { return m_area; }

private:
    QImage* m_target = nullptr;
    QImage m_bitmap;
    WinRect m_area;
};

}  // namespace controls
