#pragma once
// The command ids of the video views' context menu (menu resource 259). The
// main window handles each one as the button or switch of the same name.
namespace app {

enum VideoCommand : int {
    // Pop-up 0, shown while the view sits in the main window.
    kCmdPause = 32860,
    kCmdStop = 32861,
    kCmdOpen = 32862,
    kCmdSnapshot = 32863,
    kCmdFastPlay = 32864,
    kCmdSlowPlay = 32865,
    kCmdToolbox = 32866,
    kCmdGoogleMap = 32815,
    kCmdGSensor = 32867,
    kCmdChannel1 = 32870,
    kCmdChannel2 = 32871,
    kCmdChannelBoth = 32872,
    // Pop-up 1, shown in full screen.
    kCmdFullPause = 32819,
    kCmdFullFastPlay = 32838,
    kCmdFullSlowPlay = 32839,
    kCmdRatio = 32822,
    kCmdFullChannel1 = 32834,
    kCmdFullChannel2 = 32835,
    kCmdFullChannelBoth = 32836,
};

}  // namespace app
