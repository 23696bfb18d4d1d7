#pragma once
// On-screen text with QPainter straight over a Surface's memory.
#include <QImage>
#include <QPainter>

#include "platform/OsdCanvas.h"

namespace platform {

class QtOsdCanvas final : public OsdCanvas {
public:
    explicit QtOsdCanvas(Surface& surface);
    ~QtOsdCanvas() override;

    void SetTransparentBackground() override;
    OsdFont SelectFont(const OsdFont& font) override;
    void SetTurn180(int32_t width, int32_t height) override;
    void DrawText(int32_t x, int32_t y, std::u16string_view text, ColorRef colour) override;

    // Makes every later MakeOsdCanvas draw with Qt, "Arial" standing for
    // Liberation Sans. Needs a QGuiApplication while text is drawn.
    static void Install();

private:
    QImage m_image;
    QPainter m_painter;
    OsdFont m_font;
};

}  // namespace platform
