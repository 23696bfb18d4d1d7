// What the video views' context menu shows for the main window's states: the
// pop-up, each item's text, check mark and enabled state.
#include "app/views/VideoMenuModel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/views/VideoCommands.h"
#include "strings/UiLanguage.h"
#include "support/ParamName.h"

using namespace app;

namespace {

// Sets a UI language for one scope. m_saved reads the old value before the constructor body
// changes it, and the destructor puts it back even when a test leaves early at a failed ASSERT, so
// one test's language does not reach the next.
class LanguageKept {
public:
    explicit LanguageKept(uint16_t lang) : m_saved(GetUiLanguage()) { SetUiLanguage(lang); }
    ~LanguageKept() { SetUiLanguage(m_saved); }

private:
    uint16_t m_saved;
};

// Keeps the order of the items, so comparing the result with a list checks their places as well as
// their presence.
std::vector<int> Ids(const std::vector<VideoMenuItem>& items)
{
    std::vector<int> ids;
    for (const VideoMenuItem& i : items)
        ids.push_back(i.id);
    return ids;
}

// Gathers disabled ids from the pop-up's own items and from the channel items. The result is a
// set, so tests compare which items are grayed and not where they stand.
std::set<int> Grayed(const VideoPopup& p)
{
    std::set<int> ids;
    for (const auto* list : {&p.items, &p.channelItems})
        for (const VideoMenuItem& i : *list)
            if (!i.enabled)
                ids.insert(i.id);
    return ids;
}

std::set<int> Checked(const VideoPopup& p)
{
    std::set<int> ids;
    for (const auto* list : {&p.items, &p.channelItems})
        for (const VideoMenuItem& i : *list)
            if (i.checked)
                ids.insert(i.id);
    return ids;
}

// The defaults stand for a quiet state: speed index 4 does not gray the snapshot item, and channel
// mode 0 checks the "1+2" item. The other fields keep the defaults of VideoMenuState, so a test
// that needs a certain notPlaying or keepAspect sets it afterwards.
VideoMenuState State(int uiState, int speed = 4, int channel = 0)
{
    VideoMenuState s;
    s.uiState = uiState;
    s.speedIndex = speed;
    s.channelMode = channel;
    return s;
}

}  // namespace

// ---- the two pop-ups and their texts

TEST(VideoViewMenuModel, WindowPopupHasItsItemsAndTexts)
{
    // Has to come before the pop-up is built, because the texts below are compared word for word
    // in English.
    LanguageKept english(1033);
    const VideoPopup p = VideoPopupFor(false, State(9));
    EXPECT_EQ(Ids(p.items), (std::vector<int>{kCmdPause, kCmdStop, kCmdOpen, kCmdSnapshot, kCmdFastPlay, kCmdSlowPlay,
                                              kCmdToolbox, kCmdGoogleMap, kCmdGSensor}));
    // The nine items above take positions 0 to 8, so 9 puts the channel entry after the last of
    // them.
    EXPECT_EQ(p.channelPosition, 9);
    EXPECT_EQ(Ids(p.channelItems), (std::vector<int>{kCmdChannel1, kCmdChannel2, kCmdChannelBoth}));
    std::vector<std::string> texts;
    for (const VideoMenuItem& i : p.items)
        texts.push_back(i.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Play", "Stop", "Open", "Snapshot", "Fast Forward", "Slow Motion",
                                               "Setting", "Map", "G-Sensor"}));
    EXPECT_EQ(p.channelTitle, "Channel");
    // Find looks through channelItems too: this id is not among p.items.
    EXPECT_EQ(p.Find(kCmdChannel1)->text, "Channel 1");
    EXPECT_EQ(p.Find(kCmdChannel2)->text, "Channel 2");
    EXPECT_EQ(p.Find(kCmdChannelBoth)->text, "Channel 1+2");
    EXPECT_EQ(p.Find(kCmdRatio), nullptr);
}

TEST(VideoViewMenuModel, FullScreenPopupHasItsItemsAndTexts)
{
    LanguageKept english(1033);
    const VideoPopup p = VideoPopupFor(true, State(9));
    EXPECT_EQ(Ids(p.items), (std::vector<int>{kCmdFullPause, kCmdFullFastPlay, kCmdFullSlowPlay, kCmdRatio}));
    // Four items take positions 0 to 3, so the channel entry again comes last.
    EXPECT_EQ(p.channelPosition, 4);
    EXPECT_EQ(Ids(p.channelItems), (std::vector<int>{kCmdFullChannel1, kCmdFullChannel2, kCmdFullChannelBoth}));
    EXPECT_EQ(p.Find(kCmdFullFastPlay)->text, "Fast Forward");
    EXPECT_EQ(p.Find(kCmdFullSlowPlay)->text, "Slow Motion");
    EXPECT_EQ(p.Find(kCmdFullChannelBoth)->text, "Channel 1+2");
    EXPECT_EQ(p.channelTitle, "Channel");
    EXPECT_EQ(p.Find(kCmdStop), nullptr);
}

TEST(VideoViewMenuModel, PauseAndRatioTextsFollowTheState)
{
    LanguageKept english(1033);
    struct Row {
        bool notPlaying, keepAspect;
        const char* pause;
        const char* ratio;
    };
    // Each flag picks one text. With notPlaying true the pause item offers "Play", otherwise
    // "Pause"; keepAspect picks the wording of the ratio item. The pause text is checked in both
    // pop-ups, the ratio text in full screen, where that item exists.
    for (const Row& r : {Row{true, true, "Play", "Full Screen (to maintain aspect ratio)"},
                         Row{false, false, "Pause", "Full screen (stretch)"}}) {
        VideoMenuState s = State(9);
        s.notPlaying = r.notPlaying;
        s.keepAspect = r.keepAspect;
        EXPECT_EQ(VideoPopupFor(false, s).Find(kCmdPause)->text, r.pause);
        const VideoPopup full = VideoPopupFor(true, s);
        EXPECT_EQ(full.Find(kCmdFullPause)->text, r.pause);
        EXPECT_EQ(full.Find(kCmdRatio)->text, r.ratio);
    }
}

TEST(VideoViewMenuModel, TextsFollowTheLanguageOfTheMoment)
{
    LanguageKept german(1031);
    VideoMenuState s = State(9);
    // Set here so that the pause item carries its play text, "Wiedergabe", whatever the default of
    // the field is.
    s.notPlaying = true;
    const VideoPopup p = VideoPopupFor(false, s);
    EXPECT_EQ(p.Find(kCmdPause)->text, "Wiedergabe");
    EXPECT_EQ(p.Find(kCmdStop)->text, "Stopp");
    EXPECT_EQ(p.Find(kCmdChannel2)->text, "Kanal 2");
    EXPECT_EQ(p.channelTitle, "Kanal");
}

// ---- checks by the channel choice

TEST(VideoViewMenuModel, ChannelChoiceChecksOneItem)
{
    struct Row {
        int mode;
        std::set<int> window, full;
    };
    // Mode 0 is both channels, 1 and 2 a single one. Mode 7 is out of range and has to leave all
    // three channel items unchecked instead of falling back to one of them.
    const Row rows[] = {
        {0, {kCmdChannelBoth}, {kCmdFullChannelBoth}},
        {1, {kCmdChannel1}, {kCmdFullChannel1}},
        {2, {kCmdChannel2}, {kCmdFullChannel2}},
        {7, {}, {}},
    };
    for (const Row& r : rows) {
        // Checked covers the ordinary items as well, so a stray check mark outside the channel
        // list fails this too.
        EXPECT_EQ(Checked(VideoPopupFor(false, State(9, 4, r.mode))), r.window) << "mode " << r.mode;
        EXPECT_EQ(Checked(VideoPopupFor(true, State(9, 4, r.mode))), r.full) << "mode " << r.mode;
    }
}

// ---- enabled states

struct EnableCase {
    const char* name;
    bool fullScreen;
    int uiState;
    int speedIndex;
    // The complete set of disabled ids: the comparison is for equality, so an item grayed too many
    // fails like one missing.
    std::set<int> grayed;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EnableCase. It prints the case's name in place of the raw bytes of the struct.
void PrintTo(const EnableCase& c, std::ostream* os) { *os << c.name; }

// Differs from kSourceClosed by kCmdToolbox alone: state 0 grays it, state 2 leaves it usable.
const std::set<int> kNothingOpen = {kCmdPause, kCmdStop, kCmdSnapshot, kCmdFastPlay, kCmdSlowPlay, kCmdToolbox};
const std::set<int> kSourceClosed = {kCmdPause, kCmdStop, kCmdSnapshot, kCmdFastPlay, kCmdSlowPlay};

// The reasons for graying add up. State 8 grays the three channel items and a speed index other
// than 4 grays the snapshot item, so state 8 at speed 3 gives four ids. State 0 at speed 3 gives
// no more than kNothingOpen, which holds the snapshot item already.
const EnableCase kEnableCases[] = {
    {"start-up grays all but OPEN and the rest", false, 0, 4, kNothingOpen},
    {"start-up leaves the full-screen items", true, 0, 4, {}},
    {"closed source grays the transport", false, 2, 4, kSourceClosed},
    {"card loaded", false, 3, 4, {}},
    {"files loaded", false, 10, 4, {}},
    {"files loaded, full screen", true, 10, 4, {}},
    {"one-channel clip grays the channels", false, 8, 4, {kCmdChannel1, kCmdChannel2, kCmdChannelBoth}},
    {"one-channel clip in full screen", true, 8, 4, {kCmdFullChannel1, kCmdFullChannel2, kCmdFullChannelBoth}},
    {"two-channel clip", false, 9, 4, {}},
    {"a job runs: no change", false, 7, 4, {}},
    {"fastest speed grays SNAPSHOT", false, 9, 8, {kCmdSnapshot}},
    {"slowest speed grays SNAPSHOT", false, 9, 0, {kCmdSnapshot}},
    {"speed one above normal grays SNAPSHOT", false, 9, 5, {kCmdSnapshot}},
    {"full screen has no SNAPSHOT to gray", true, 9, 8, {}},
    {"slow speed with a one-channel clip", false, 8, 3, {kCmdSnapshot, kCmdChannel1, kCmdChannel2, kCmdChannelBoth}},
    {"slow speed with nothing open", false, 0, 3, kNothingOpen},
};

class VideoViewMenuEnabling : public testing::TestWithParam<EnableCase> {};

TEST_P(VideoViewMenuEnabling, GraysExactlyTheseItems)
{
    const EnableCase& c = GetParam();
    EXPECT_EQ(Grayed(VideoPopupFor(c.fullScreen, State(c.uiState, c.speedIndex))), c.grayed);
}

INSTANTIATE_TEST_SUITE_P(States, VideoViewMenuEnabling, testing::ValuesIn(kEnableCases),
                         [](const auto& info) { return test::RowName(info); });

TEST(VideoViewMenuModel, EnablingFollowsTheCurrentStateOnly)
{
    // Opened once with nothing loaded, then after a card was loaded (its last
    // state being the channel buttons' 9): the transport is usable again.
    VideoPopupFor(false, State(0));
    // The two-channel row of the table makes this same call. What counts here is the call for
    // state 0 just before it: graying carried over from one pop-up to the next would show up in
    // this set.
    EXPECT_EQ(Grayed(VideoPopupFor(false, State(9))), std::set<int>{});
}
