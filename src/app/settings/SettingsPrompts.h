#pragma once
// The questions and message boxes of the settings code, replaceable so that it
// runs without a window in tests.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/UserNotice.h"

class QWidget;

namespace app {

struct SettingsPrompts {
    // Shows a message box and returns once it has been answered. An empty
    // caption stands for the program's name.
    std::function<void(const std::string& text, const std::string& caption, platform::NoticeIcon icon)> notice;
    // Asks for an existing folder, starting at `start`; nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& title, const std::string& start)> chooseFolder;
};

// Message boxes through platform::ShowNotice, folders through Qt's folder
// dialog over `parent` (which may be null or go away).
SettingsPrompts QtSettingsPrompts(QWidget* parent = nullptr);

// The caption of warnings: string 147 ("Warning") in the interface language.
std::string WarningCaption();

// Text 310: "Setting failed. Please make sure your SD Card is UNLocked !!"
inline constexpr uint32_t kSettingFailedText = 310;

// Message 310 ("Setting failed. ..."), caption 147, exclamation icon: what a
// failed write of the settings file shows.
void ShowSettingFailed(const SettingsPrompts& prompts);

}  // namespace app
