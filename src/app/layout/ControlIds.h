#pragma once
// Ids of the main window's controls that the layout places or the button
// states switch. The side windows and the volume icon have no control id of
// their own; they get ids here so that one map from id to widget holds them all.

namespace app {

enum ControlId : int {
    kIdStop = 1001,
    kIdPlay = 1002,
    kIdSave = 1003,
    kIdSnapshot = 1004,
    kIdProgress = 1010,
    kIdClose = 1011,
    kIdToolbox = 1014,
    kIdMinimize = 1015,
    kIdGrid = 1033,
    kIdGroupList = 1034,
    kIdView1 = 1078,
    kIdView2 = 1079,
    kIdSeekBar = 1088,
    kIdVolumeBar = 1090,
    kIdSlow = 1095,
    kIdFast = 1096,
    kIdLink = 1136,
    kIdOpen = 32786,

    // Run-time buttons, 1112 + index.
    kIdDelete = 1112,
    kIdUnlock = 1113,
    kIdGSensorBtn = 1114,
    kIdMapBtn = 1115,
    kIdChannel2 = 1116,
    kIdChannel1 = 1117,
    kIdChannelBoth = 1118,
    kIdMph = 1119,
    kIdKmh = 1120,
    kIdRepair = 1121,
    kIdDockMap = 1122,
    kIdDockGSensor = 1123,
    kIdKml = 1124,
    kIdRotate = 1125,
    kIdRepeat = 1126,
    kIdDisplaySize = 1127,

    // Windows named by their dialog resource, as the dock messages name them.
    kIdMapWindow = 165,
    kIdGSensorWindow = 183,
    // The volume icon left of the volume bar.
    kIdVolumeIcon = 0x7F00,
};

constexpr int kRunTimeButtonFirst = 1112;
constexpr int kRunTimeButtonCount = 16;
// The command range of the run-time buttons ends one past the last button.
constexpr int kRunTimeCommandLast = 1128;

constexpr int RunTimeButtonId(int index) { return kRunTimeButtonFirst + index; }

}  // namespace app
