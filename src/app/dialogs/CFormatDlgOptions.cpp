// The toolbox's program options: the map provider, the interface language, the
// about box, and the settings key every card action writes first.
#include "app/dialogs/CFormatDlg.h"

#include <QComboBox>

#include "app/dialogs/ToolboxHost.h"
#include "app/dialogs/UiLanguageHub.h"
#include "app/settings/AppSettings.h"

namespace app {

bool CFormatDlg::SaveDefaultVisible() { return m_host.Settings().SaveMapEnable(m_defaultVisible ? 1 : 0); }

void CFormatDlg::WriteSetting(const SettingKey& key, const std::string& value)
{
    AppSettings& settings = m_host.Settings();
    if (!settings.File().Write(key, value))
        ShowSettingFailed(settings.Prompts());
}

// The choice is stored at once, so that it outlasts a program that does not
// reach its own closing writes.
void CFormatDlg::OnMapApply()
{
    const int provider = m_mapCombo->currentIndex() == 1 ? 1 : 0;
    m_host.SetMapProvider(provider);
    WriteSetting(kMapSelectKey, provider == 1 ? "1" : "0");
}

void CFormatDlg::OnLanguageApply()
{
    const int line = m_languageCombo->currentIndex();
    if (line < 0 || line >= static_cast<int>(m_languageRows.size()))
        return;
    const uint16_t language = m_languageRows[static_cast<size_t>(line)];
    ChangeUiLanguage(language);
    m_host.ReloadUiTexts();
    WriteSetting(kLanguageIdKey, std::to_string(language));
}

void CFormatDlg::OnAbout() { m_host.ShowAboutBox(); }

}  // namespace app
