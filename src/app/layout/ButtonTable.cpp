/*
 * Fixed tables that tie button ids to skin bitmaps, slot order, visibility and tooltips, with
 * small lookups over them. Nothing here touches a widget or keeps state: callers pass in the
 * repeat mode and the layout flags and get back numbers, flags or spans over the constant arrays.
 * CObjLayout takes the repeat button's bitmap from here and walks the tooltip table to set the
 * tips.
 */
#include "app/layout/ButtonTable.h"

#include "app/layout/ControlIds.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

struct BitmapEntry {
    int id;
    unsigned bitmap;
};

constexpr BitmapEntry kBitmaps[] = {
    {kIdOpen, 162},      {kIdStop, 149},        {kIdPlay, 152},       {kIdSlow, 160},     {kIdFast, 159},
    {kIdSnapshot, 1005}, {kIdSave, 154},        {kIdToolbox, 161},    {kIdMinimize, 155}, {kIdClose, 151},
    {kIdDelete, 189},    {kIdUnlock, 198},      {kIdGSensorBtn, 196}, {kIdMapBtn, 195},   {kIdChannel2, 237},
    {kIdChannel1, 236},  {kIdChannelBoth, 235}, {kIdMph, 202},        {kIdKmh, 203},      {kIdRepair, 204},
    {kIdDockMap, 224},   {kIdDockGSensor, 224}, {kIdKml, 246},        {kIdRotate, 256},   {kIdDisplaySize, 245},
};
// The repeat button has two bitmaps, so it is left out of kBitmaps and ButtonBitmap handles it
// before the search.
constexpr unsigned kRepeatOff = 257;
constexpr unsigned kRepeatOn = 258;

constexpr std::array<int, 2> kTitle{kIdClose, kIdMinimize};
constexpr std::array<int, 3> kChannels{kIdChannel2, kIdChannel1, kIdChannelBoth};
constexpr std::array<int, 4> kTransport{kIdSlow, kIdStop, kIdPlay, kIdFast};
constexpr std::array<int, 5> kFile{kIdOpen, kIdSnapshot, kIdSave, kIdDelete, kIdToolbox};
constexpr std::array<int, 8> kTools{kIdRepeat,     kIdRotate, kIdKml,    kIdMapBtn,
                                    kIdGSensorBtn, kIdRepair, kIdUnlock, kIdDisplaySize};

constexpr int kAlwaysShown[] = {kIdDelete, kIdUnlock, kIdChannel2, kIdChannel1,   kIdChannelBoth,
                                kIdRepair, kIdRotate, kIdRepeat,   kIdDisplaySize};

// CObjLayout::SetToolTips replaces the text ids of kIdRepeat and kIdDisplaySize according to the
// current state. For kIdRotate it puts string 148 where %s stands in the literal.
constexpr ToolTipEntry kToolTips[] = {
    {kIdPlay, 107, nullptr, false},
    {kIdStop, 109, nullptr, false},
    {kIdOpen, 106, nullptr, false},
    {kIdSnapshot, 110, nullptr, false},
    {kIdSave, 111, nullptr, false},
    {kIdFast, 112, nullptr, false},
    {kIdSlow, 113, nullptr, false},
    {kIdToolbox, 114, nullptr, false},
    {kIdDelete, 349, nullptr, false},
    {kIdUnlock, 32791, nullptr, false},
    {kIdMapBtn, 32793, nullptr, false},
    {kIdGSensorBtn, 32792, nullptr, false},
    {kIdKml, 0, "KML", true},
    {kIdRotate, 148, "%s 180°", false},
    {kIdRepeat, kTipOnRepeat, nullptr, false},
    {kIdRepair, 450, nullptr, false},
    {kIdChannel2, 0, "CH2", false},
    {kIdChannel1, 0, "CH1", false},
    {kIdChannelBoth, 0, "Dual CH", false},
    {kIdDisplaySize, kTipLargeSize, nullptr, false},
};

}  // namespace

unsigned ButtonBitmap(int id, int repeatMode)
{
    if (id == kIdRepeat)
        return repeatMode == 1 ? kRepeatOn : kRepeatOff;
    for (const BitmapEntry& e : kBitmaps)
        if (e.id == id)
            return e.bitmap;
    return 0;
}

// The spans point at the constexpr arrays above, which live as long as the program, so a returned
// group stays valid. Any other group number gives an empty span.
ButtonGroup ButtonGroupAt(int group)
{
    switch (group) {
    case 0: return {kTitle};
    case 1: return {kChannels};
    case 2: return {kTransport};
    case 3: return {kFile};
    case 4: return {kTools};
    default: return {};
    }
}

bool LayoutShowsButton(int id, bool gps, bool gsensorButton)
{
    // An id found neither in this list nor in the cases below gives false, as kIdPlay does.
    if (std::ranges::find(kAlwaysShown, id) != std::end(kAlwaysShown))
        return true;
    if (id == kIdMapBtn || id == kIdKml)
        return gps;
    if (id == kIdGSensorBtn)
        return gsensorButton;
    return false;
}

std::span<const ToolTipEntry> ToolTipTable() { return kToolTips; }

}  // namespace app
