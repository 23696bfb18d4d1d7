/*
 * Holds the numbers that tie the dialog tables, the serialized templates and the control lookups
 * together. Control ids are unique only within one dialog, so each dialog has its own namespace
 * and a lookup must be given the dialog the id belongs to. Template ids are a separate range of
 * unsigned keys, while control ids are signed because unaddressed labels use -1.
 */
#pragma once
// Resource ids of the program's dialog templates and of the controls on them.
#include <cstdint>

#include "app/layout/ControlIds.h"

namespace app {

namespace dialog_id {
// Each template id must differ from the others: DialogResources keys its map by it, and a later
// table with the same id would replace the earlier one.
inline constexpr uint32_t kAbout = 100;
inline constexpr uint32_t kMain = 102;
inline constexpr uint32_t kMap = 165;
inline constexpr uint32_t kGSensor = 183;
inline constexpr uint32_t kBackup = 186;
inline constexpr uint32_t kToolbox = 207;
inline constexpr uint32_t kSource = 210;
}  // namespace dialog_id

// Labels that nobody addresses.
inline constexpr int32_t kStaticId = -1;
// The predefined OK button.
inline constexpr int32_t kIdOk = 1;

namespace source_id {
inline constexpr int32_t kDisk = 1038;
// toolbox_id has the same name with the same number, so a file that opens both namespaces must
// qualify it.
inline constexpr int32_t kDriveCombo = 1049;
// 1005 is also backup_id::kButton1005, a different control on another dialog.
inline constexpr int32_t kApply = 1005;
inline constexpr int32_t kPassword = 1025;
inline constexpr int32_t kFileEdit = 1093;
inline constexpr int32_t kFileBrowse = 1000;
inline constexpr int32_t kFile = 1109;
inline constexpr int32_t kPath = 1094;
inline constexpr int32_t kFolderEdit = 1036;
inline constexpr int32_t kFolderBrowse = 1001;
}  // namespace source_id

namespace backup_id {
inline constexpr int32_t kClipList = 1019;
inline constexpr int32_t kSaveFile = 1003;
inline constexpr int32_t kSaveAll = 1020;
inline constexpr int32_t kSizeLabel = 1034;
inline constexpr int32_t kButton1005 = 1005;
inline constexpr int32_t kStatic1022 = 1022;
inline constexpr int32_t kChannelGroup = 1131;
// The channel ids are not consecutive (1094, 1129, 1130), so one cannot be reached from another by
// counting. 1094 is also source_id::kPath.
inline constexpr int32_t kChannel1 = 1094;
inline constexpr int32_t kChannel2 = 1129;
inline constexpr int32_t kChannelBoth = 1130;
}  // namespace backup_id

namespace toolbox_id {
inline constexpr int32_t kFormatGroup = 1037;
inline constexpr int32_t kDriveCombo = 1049;
inline constexpr int32_t kFormatCard = 1029;
inline constexpr int32_t kFwUpload = 1103;
// Also the number of about_id::kHidden1123.
inline constexpr int32_t kFwUploadGroup = 1123;
inline constexpr int32_t kUpload120 = 1124;
inline constexpr int32_t kUpload125 = 1125;
inline constexpr int32_t kProgress = 1061;
inline constexpr int32_t kPasswordGroup = 1040;
inline constexpr int32_t kOldLabel = 1045;
inline constexpr int32_t kNewLabel = 1046;
inline constexpr int32_t kConfirmLabel = 1047;
inline constexpr int32_t kOldPassword = 1024;
// Shares 1025 with source_id::kPassword, so code handling both dialogs must know which one it is
// reading.
inline constexpr int32_t kNewPassword = 1025;
inline constexpr int32_t kConfirmPassword = 1033;
inline constexpr int32_t kSetPassword = 1000;
// Numbers do not follow the nesting: this group's combo and button have the lower ids 1126 and
// 1127.
inline constexpr int32_t kMapGroup = 1128;
inline constexpr int32_t kMapCombo = 1126;
inline constexpr int32_t kMapApply = 1127;
inline constexpr int32_t kSpeedGroup = 1132;
inline constexpr int32_t kSpeedTest = 1133;
inline constexpr int32_t kLanguageGroup = 1137;
inline constexpr int32_t kLanguageCombo = 1138;
inline constexpr int32_t kLanguageApply = 1139;
inline constexpr int32_t kTimeZone = 1134;
// The control on the toolbox, not the template: that is dialog_id::kAbout, 100.
inline constexpr int32_t kAbout = 1013;
}  // namespace toolbox_id

// The main window's controls are named once, where its layout places them:
// app/layout/ControlIds.h.

namespace about_id {
inline constexpr int32_t kVersion = 1121;
inline constexpr int32_t kSecondLine = 1135;
inline constexpr int32_t kLink = 1136;
inline constexpr int32_t kHidden1123 = 1123;
}  // namespace about_id

}  // namespace app
