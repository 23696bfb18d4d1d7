/*
 * Turns a state number into four lists of control ids, then applies such a change to the widgets.
 * The two steps share nothing but the change record, so the table can be read without any window
 * existing.
 */
#include "app/layout/UiState.h"

#include "app/layout/ControlIds.h"
#include "app/layout/ScreenRules.h"

#include <QWidget>

#include <initializer_list>

namespace app {

namespace {

using Ids = std::vector<int>;

const Ids kPlayback{kIdPlay, kIdStop, kIdSnapshot, kIdSave, kIdSlow, kIdFast};
const Ids kCardTools{kIdDelete, kIdRepair, kIdUnlock, kIdKml, kIdRotate, kIdRepeat};
const Ids kCardToolsNoRepair{kIdDelete, kIdUnlock, kIdKml, kIdRotate, kIdRepeat};
const Ids kFace{kIdOpen, kIdStop, kIdPlay, kIdFast, kIdSlow, kIdSnapshot, kIdSave, kIdToolbox};
const Ids kChannels{kIdChannel1, kIdChannel2, kIdChannelBoth};

// Ids are appended in order and duplicates are kept, which is harmless because applying a setting
// twice has the same effect.
Ids Join(std::initializer_list<const Ids*> parts)
{
    Ids out;
    for (const Ids* p : parts)
        out.insert(out.end(), p->begin(), p->end());
    return out;
}

}  // namespace

UiStateChange UiStateChanges(int state, int value, QSize screen)
{
    // The channel buttons keep their own state on a large screen.
    const Ids channelsHere = IsLargeScreen(screen) ? Ids{} : kChannels;
    const Ids openId{kIdOpen};
    UiStateChange c;
    switch (state) {
    case 0:
        c.enable = openId;
        c.disable = Join({&kPlayback, &kCardTools});
        break;
    case 2: c.disable = Join({&kPlayback, &kCardTools}); break;
    case 3: c.enable = Join({&kPlayback, &kCardTools}); break;
    case 4: c.show = Join({&kFace, &channelsHere}); break;
    case 5: c.hide = Join({&kFace, &channelsHere}); break;
    // The value picks which list is filled, and the other stays empty. Repair is left out, so it
    // keeps the state it had.
    case 6: (value ? c.enable : c.disable) = Join({&kPlayback, &kCardToolsNoRepair}); break;
    case 7: {
        // A job runs: only STOP stays usable.
        const Ids rest{kIdOpen, kIdPlay, kIdSnapshot, kIdSave, kIdSlow, kIdFast, kIdToolbox, kIdGroupList, kIdGrid};
        // Stop must not appear in the disable list too, because ApplyUiState disables after it
        // enables and would switch it off again.
        c.enable = {kIdStop};
        c.disable = Join({&rest, &kCardTools});
        break;
    }
    case 8: c.disable = kChannels; break;
    case 9: c.enable = kChannels; break;
    // Save, Toolbox, Delete, Unlock and Repair are not named, so this state leaves them as they
    // were.
    case 10: c.enable = {kIdOpen, kIdPlay, kIdStop, kIdSnapshot, kIdFast, kIdSlow, kIdKml, kIdRotate, kIdRepeat}; break;
    default: break;
    }
    return c;
}

// The lists run in a fixed order, so an id in both enable and disable ends disabled, and one in
// both show and hide ends hidden. Ids that are absent from the map or have a null widget are
// skipped.
void ApplyUiState(const UiStateChange& change, const std::map<int, QWidget*>& controls)
{
    auto each = [&](const Ids& ids, auto apply) {
        for (int id : ids)
            if (auto it = controls.find(id); it != controls.end() && it->second)
                apply(it->second);
    };
    each(change.enable, [](QWidget* w) { w->setEnabled(true); });
    each(change.disable, [](QWidget* w) { w->setEnabled(false); });
    each(change.show, [](QWidget* w) { w->show(); });
    each(change.hide, [](QWidget* w) { w->hide(); });
}

}  // namespace app
