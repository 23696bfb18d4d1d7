/*
 * Saves a pending snapshot and then draws the speed label, in green over a black outline. The
 * snapshot comes first, so it is also taken at normal speed, when DrawOsd returns without a label.
 * The label is placed by sws_width, while the size passed in decides its distance from the top.
 */
#include <string>

#include "platform/Trace.h"
#include "playback/SpeedIndex.h"
#include "playback/ZRCtrl.h"

namespace {

constexpr platform::ColorRef kSpeedColour = platform::Rgb(0, 255, 0);
constexpr platform::ColorRef kOutlineColour = platform::Rgb(0, 0, 0);

std::u16string Wide(const char* ascii) { return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii)); }

}  // namespace

void ZRCtrl::CreateOsdFont(platform::OsdFont& font, bool bold, int32_t pointTenths)
{
    font = platform::OsdFont{};
    font.face = "Arial";
    font.pointTenths = pointTenths;
    font.weight = bold ? 700 : 400;
}

void ZRCtrl::DrawOsd(int channel, platform::Surface& surface, const _frame_t& frame, int32_t speedLabel, int32_t width,
                     int32_t height)
{
    if (channel >= 0 && channel < kChannels && SnapshotPending(channel)) {
        std::string name;
        if (!OnSnapShoting(channel, surface, frame, name, width, height))
            platform::Trace("ZRCtrl::DrawOsd - snapshot %s not written\n", name.c_str());
        // Cleared after a failure too, so a snapshot that cannot be written is not tried again at
        // each later draw.
        SetSnapshotPending(channel, 0);
    }
    // Normal speed (and the unused code 0) shows no label.
    if (speedLabel < 2 || speedLabel > 9)
        return;
    std::unique_ptr<platform::OsdCanvas> canvas = platform::MakeOsdCanvas(surface);
    if (!canvas)
        return;
    canvas->SetTransparentBackground();
    platform::OsdFont font;
    CreateOsdFont(font, true, m_speedFontSize);
    const platform::OsdFont previous = canvas->SelectFont(font);
    // Mode 1 measures from the middle instead of the right edge: with sws_width 1280 the label
    // starts at 580 instead of 1220.
    const int32_t x = ChannelMode() == 1 ? sws_width / 2 - 60 : sws_width - 60;
    // A picture of exactly 640 by 480 still gets 16; one side below its limit is enough for 4.
    const int32_t y = width < 640 || height < 480 ? 4 : 16;
    const std::u16string text = Wide(speed::kLabelText[speedLabel]);
    DrawOutlinedText(*canvas, x, y, text.data(), int(text.size()), kSpeedColour, 1);
    canvas->SelectFont(previous);
}

void ZRCtrl::DrawOutlinedText(platform::OsdCanvas& canvas, int32_t x, int32_t y, const char16_t* text, int length,
                              platform::ColorRef colour, int32_t d)
{
    if (!text || length <= 0)
        return;
    // The turn is set before the first DrawText, so outline and text turn together.
    if (Rotate180())
        canvas.SetTurn180(sws_width, sws_height);
    const std::u16string_view s(text, size_t(length));
    static constexpr int kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    // The outline is eight black copies around the text, drawn first so that the coloured text
    // ends on top. With d 1 and x 580 they start at 579, 580 and 581.
    for (const auto& step : kAround)
        canvas.DrawText(x + step[0] * d, y + step[1] * d, s, kOutlineColour);
    canvas.DrawText(x, y, s, colour);
}
