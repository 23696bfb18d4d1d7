/*
 * Builds a pop-up in passes: first the fixed item lists with their texts and channel checks, then
 * the enable rules for uiState, then the snapshot test on the playing speed. A later pass
 * overwrites what an earlier one set, so their order decides the result. No state is kept between
 * calls.
 */
#include "app/views/VideoMenuModel.h"

#include <algorithm>
#include <initializer_list>

#include "app/views/VideoCommands.h"
#include "strings/UiLanguage.h"

namespace app {

namespace {

constexpr unsigned kTextChannel = 154;

// The string-table text of each fixed item; PAUSE and RATIO follow the state.
unsigned TextIdOf(int id)
{
    switch (id) {
    case kCmdStop: return 109;
    case kCmdOpen: return 106;
    case kCmdSnapshot: return 110;
    case kCmdFastPlay:
    case kCmdFullFastPlay: return 112;
    case kCmdSlowPlay:
    case kCmdFullSlowPlay: return 113;
    case kCmdToolbox: return 114;
    case kCmdGoogleMap: return 32793;
    case kCmdGSensor: return 32792;
    // TextOf settles PAUSE and RATIO before it comes here. A new item without a case of its own
    // would be given string 0.
    default: return 0;
    }
}

std::string TextOf(int id, const VideoMenuState& state)
{
    switch (id) {
    case kCmdPause:
    case kCmdFullPause: return LoadUiString(state.notPlaying ? 108 : 107);
    case kCmdRatio: return LoadUiString(state.keepAspect ? 152 : 153);
    default: return LoadUiString(TextIdOf(id));
    }
}

std::vector<VideoMenuItem> Items(std::initializer_list<int> ids, const VideoMenuState& state)
{
    std::vector<VideoMenuItem> items;
    // `enabled` and `checked` keep their defaults, so each item starts enabled and unchecked until
    // ApplyUiState changes it.
    for (int id : ids)
        items.push_back({id, TextOf(id, state)});
    return items;
}

// "Channel 1", "Channel 2", "Channel 1+2", checked by the channel choice.
std::vector<VideoMenuItem> ChannelItems(const int (&ids)[3], const VideoMenuState& state)
{
    static const char* const kSuffixes[] = {" 1", " 2", " 1+2"};
    // The channelMode that checks each item, in menu order. Mode 0 means both channels and so
    // belongs to the last item: it checks " 1+2" alone, while mode 1 checks " 1".
    static const int kModes[] = {1, 2, 0};
    const std::string channel = LoadUiString(kTextChannel);
    std::vector<VideoMenuItem> items;
    for (int i = 0; i < 3; ++i)
        items.push_back({ids[i], channel + kSuffixes[i], true, state.channelMode == kModes[i]});
    return items;
}

// Which items a state of the window's button sets enables or grays.
struct StateRule {
    int uiState;
    bool enable;
    bool windowPopupOnly;
    std::vector<int> ids;
};

// Rows of one state are applied in table order, and a state without a row, such as 1, changes
// nothing. State 0 leaves OPEN enabled and greys the six items of its second row.
const StateRule kStateRules[] = {
    {0, true, false, {kCmdOpen}},
    {0, false, false, {kCmdPause, kCmdStop, kCmdSnapshot, kCmdFastPlay, kCmdSlowPlay, kCmdToolbox}},
    {2, false, false, {kCmdPause, kCmdStop, kCmdSnapshot, kCmdFastPlay, kCmdSlowPlay}},
    {3, true, false, {kCmdOpen, kCmdPause, kCmdStop, kCmdSnapshot, kCmdFastPlay, kCmdSlowPlay, kCmdToolbox}},
    {10, true, true, {kCmdOpen, kCmdPause, kCmdStop, kCmdSnapshot, kCmdFastPlay, kCmdSlowPlay, kCmdToolbox}},
    {8,
     false,
     false,
     {kCmdChannel1, kCmdChannel2, kCmdChannelBoth, kCmdFullChannel1, kCmdFullChannel2, kCmdFullChannelBoth}},
    {9,
     true,
     false,
     {kCmdChannel1, kCmdChannel2, kCmdChannelBoth, kCmdFullChannel1, kCmdFullChannel2, kCmdFullChannelBoth}},
};

void SetEnabled(VideoPopup& popup, int id, bool enabled)
{
    // Rules name fixed and channel items alike, so both lists are searched. An id the pop-up lacks
    // is passed over, which lets one row hold the channel ids of both pop-ups.
    for (auto* list : {&popup.items, &popup.channelItems})
        for (VideoMenuItem& item : *list)
            if (item.id == id)
                item.enabled = enabled;
}

void ApplyUiState(VideoPopup& popup, bool fullScreen, int uiState)
{
    for (const StateRule& rule : kStateRules)
        if (rule.uiState == uiState && !(rule.windowPopupOnly && fullScreen))
            for (int id : rule.ids)
                SetEnabled(popup, id, rule.enable);
}

}  // namespace

// The pointer leads into this pop-up's own vectors, so it must not be used after the pop-up is
// gone or its lists have changed.
const VideoMenuItem* VideoPopup::Find(int id) const
{
    for (const auto* list : {&items, &channelItems}) {
        const auto it = std::find_if(list->begin(), list->end(), [id](const VideoMenuItem& i) { return i.id == id; });
        if (it != list->end())
            return &*it;
    }
    return nullptr;
}

VideoPopup VideoPopupFor(bool fullScreen, const VideoMenuState& state)
{
    VideoPopup popup;
    popup.channelTitle = LoadUiString(kTextChannel);
    if (fullScreen) {
        popup.items = Items({kCmdFullPause, kCmdFullFastPlay, kCmdFullSlowPlay, kCmdRatio}, state);
        // Equals the number of items above, which puts the channel pop-up last; a change to that
        // list needs a change here. The same goes for the 9 below.
        popup.channelPosition = 4;
        popup.channelItems = ChannelItems({kCmdFullChannel1, kCmdFullChannel2, kCmdFullChannelBoth}, state);
    } else {
        popup.items = Items({kCmdPause, kCmdStop, kCmdOpen, kCmdSnapshot, kCmdFastPlay, kCmdSlowPlay, kCmdToolbox,
                             kCmdGoogleMap, kCmdGSensor},
                            state);
        popup.channelPosition = 9;
        popup.channelItems = ChannelItems({kCmdChannel1, kCmdChannel2, kCmdChannelBoth}, state);
    }
    ApplyUiState(popup, fullScreen, state.uiState);
    // Comes after the rules so that it wins over them: in state 3 with speedIndex 5, snapshot is
    // enabled by the rule and then greyed here.
    if (!fullScreen && state.speedIndex != 4)
        SetEnabled(popup, kCmdSnapshot, false);
    return popup;
}

}  // namespace app
