/*
 * Supplies the Qt callbacks through which the settings code asks and warns. Texts are loaded at
 * each call and not kept here.
 */
#include "app/settings/SettingsPrompts.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include "strings/UiLanguage.h"

namespace app {

namespace {

constexpr uint32_t kWarningCaptionText = 147;

}  // namespace

SettingsPrompts QtSettingsPrompts(QWidget* parent)
{
    SettingsPrompts prompts;
    prompts.notice = [](const std::string& text, const std::string& caption, platform::NoticeIcon icon) {
        platform::ShowNotice(text, caption, icon);
    };
    // QPointer turns null when the widget is destroyed, so the callback can outlive `parent`; the
    // dialog then opens without one.
    prompts.chooseFolder = [owner = QPointer<QWidget>(parent)](const std::string& title,
                                                               const std::string& start) -> std::optional<std::string> {
        const QString folder = QFileDialog::getExistingDirectory(
            owner.data(), QString::fromStdString(title), QString::fromStdString(start), QFileDialog::ShowDirsOnly);
        // Qt answers a cancelled dialog with an empty string, which becomes nullopt here to match
        // the contract of chooseFolder.
        if (folder.isEmpty())
            return std::nullopt;
        return folder.toStdString();
    };
    return prompts;
}

std::string WarningCaption() { return LoadUiString(kWarningCaptionText); }

void ShowSettingFailed(const SettingsPrompts& prompts)
{
    prompts.notice(LoadUiString(kSettingFailedText), WarningCaption(), platform::NoticeIcon::kWarning);
}

}  // namespace app
