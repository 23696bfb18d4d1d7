/*
 * Builds the list that ties resource names to sizes and drawing functions. Nothing is painted
 * while the list is built: an entry holds a callable that makes the image when it is given a size.
 * Button strips, sliders and fixed pictures are added by separate helpers that append to the same
 * vector, so the order of the calls in SkinCatalog is the order of the entries.
 */
#include "SkinCatalog.h"

#include "SkinPainters.h"
#include "SkinTheme.h"

namespace skingen {

namespace {

// The glyph and the lit flag are captured by value because the callable outlives this call.
SkinEntry Strip(int id, QSize size, Glyph glyph, bool lit = false)
{
    return {QString::number(id), size, [glyph, lit](QSize s) { return PaintButtonStrip(s, glyph, lit); }};
}

void AddButtons(std::vector<SkinEntry>& out)
{
    // A strip holds four frames side by side, so these widths are four times a button's width: 180
    // gives 45, 104 gives 26, 96 gives 24 and 128 gives 32. Keep them multiples of 4.
    const QSize transport(180, 24), title(104, 18), small(96, 24), unit(128, 16);
    const std::pair<int, Glyph> transportStrips[] = {
        {149, Glyph::Stop}, {152, Glyph::Pause},   {153, Glyph::Play}, {154, Glyph::Save},   {159, Glyph::Next},
        {160, Glyph::Back}, {161, Glyph::ToolBox}, {162, Glyph::Open}, {189, Glyph::Delete}, {1005, Glyph::Snapshot},
    };
    for (const auto& [id, glyph] : transportStrips)
        out.push_back(Strip(id, transport, glyph));
    out.push_back(Strip(151, title, Glyph::Exit));
    out.push_back(Strip(155, title, Glyph::Min));
    const std::pair<int, Glyph> runTime[] = {
        {195, Glyph::Map},  {196, Glyph::GSensor}, {198, Glyph::Unlock},    {204, Glyph::Repair},
        {235, Glyph::Both}, {236, Glyph::Ch1},     {237, Glyph::Ch2},       {245, Glyph::DisplaySize},
        {246, Glyph::Kml},  {256, Glyph::Rotate},  {257, Glyph::RepeatOff},
    };
    for (const auto& [id, glyph] : runTime)
        out.push_back(Strip(id, small, glyph));
    // The one strip drawn lit, which sets it apart from RepeatOff with its identical symbol.
    out.push_back(Strip(258, small, Glyph::RepeatOn, true));
    out.push_back(Strip(202, unit, Glyph::Mph));
    out.push_back(Strip(203, unit, Glyph::Kmh));
    out.push_back(Strip(224, QSize(64, 16), Glyph::Dock));
}

void AddSliders(std::vector<SkinEntry>& out)
{
    // Seek bar: opaque channels for the three view widths, keyed thumbs.
    const int widths[] = {640, 848, 1280};
    // Ids run in two groups of three with the same width order: 341 to 343 are the plain channels
    // and 344 to 346 the active ones. For i = 1 these are 342 and 345, both 848 wide.
    for (int i = 0; i < 3; ++i) {
        const QSize s(widths[i], 11);
        out.push_back(
            {QString::number(341 + i), s, [](QSize z) { return PaintChannel(z, false, false, SkinTheme::Body()); }});
        out.push_back(
            {QString::number(344 + i), s, [](QSize z) { return PaintChannel(z, true, false, SkinTheme::Body()); }});
    }
    // The thumbs come in pairs, first at rest and then pressed.
    out.push_back({"347", {11, 11}, [](QSize z) { return PaintThumb(z, false, true, SkinTheme::Body()); }});
    out.push_back({"348", {11, 11}, [](QSize z) { return PaintThumb(z, true, true, SkinTheme::Body()); }});
    // Volume: keyed channels on the control band, opaque thumbs.
    out.push_back({"190", {100, 13}, [](QSize z) { return PaintChannel(z, false, true, SkinTheme::Band()); }});
    out.push_back({"191", {100, 13}, [](QSize z) { return PaintChannel(z, true, true, SkinTheme::Band()); }});
    out.push_back({"192", {13, 13}, [](QSize z) { return PaintThumb(z, false, false, SkinTheme::Band()); }});
    out.push_back({"194", {13, 13}, [](QSize z) { return PaintThumb(z, true, false, SkinTheme::Band()); }});
}

void AddStatics(std::vector<SkinEntry>& out)
{
    out.push_back({"logo", {120, 30}, &PaintLogo});
    out.push_back({"133", {32, 32}, &PaintAppIcon});
    out.push_back({"volume_icon", {16, 16}, &PaintSpeaker});
    out.push_back({"200", {24, 24}, [](QSize z) { return PaintSatellite(z, true); }});
    out.push_back({"201", {24, 24}, [](QSize z) { return PaintSatellite(z, false); }});
    // Ids 248 to 255 are eight headings in steps of 45 degrees, starting with the arrow pointing
    // up. The index is captured by value, as the loop variable is gone when the picture is
    // painted.
    for (int i = 0; i < 8; ++i)
        out.push_back({QString::number(248 + i), {36, 24}, [i](QSize z) { return PaintCompass(z, i); }});
}

}  // namespace

std::vector<SkinEntry> SkinCatalog()
{
    std::vector<SkinEntry> out;
    out.push_back({"148", {800, 600}, &PaintBackground});
    AddButtons(out);
    AddSliders(out);
    AddStatics(out);
    out.push_back({"165", {128, 16}, &PaintListImages});
    out.push_back({"223", {120, 20}, &PaintRuler});
    return out;
}

}  // namespace skingen
