// SNAPSHOT: the picture on screen saved as a JPEG file the user names. The
// player writes the file as it draws the next picture; a folder it cannot
// write to is told before the request, since the player reports nothing back.
#include "app/main/CZRPLAYDlg.h"

#include "platform/Trace.h"
#include "platform/UserNotice.h"
#include "playback/ZR.h"
#include "strings/UiLanguage.h"

#include <QFileDialog>
#include <QMessageBox>

#include <filesystem>
#include <unistd.h>

namespace app {

namespace {
constexpr unsigned kOverwriteText = 356;
constexpr unsigned kSnapshotFolderText = 359;

// The name the player gives the file: the path as chosen, with ".jpg" when it
// has none after its first character.
std::string SnapshotFileName(const std::string& path)
{
    const size_t at = path.find(".jpg");
    return at != std::string::npos && at > 0 ? path : path + ".jpg";
}

bool FolderWritable(const std::string& file)
{
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (folder.empty())
        folder = ".";
    return ::access(folder.c_str(), W_OK) == 0;
}
}  // namespace

std::string CZRPLAYDlg::ChooseSnapshotPath()
{
    if (m_play.snapshotPath)
        return m_play.snapshotPath();
    return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Files(*.jpg)")).toStdString();
}

bool CZRPLAYDlg::AllowOverwrite(const std::string& file)
{
    if (!std::filesystem::exists(file))
        return true;
    if (m_play.overwrite)
        return m_play.overwrite();
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(LoadUiString(kOverwriteText)),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    return box.exec() == QMessageBox::Ok;
}

void CZRPLAYDlg::OnBnClickedSnapshot()
{
    m_playback.pausedBefore = m_playback.notPlaying;
    if (m_playback.pausedBefore != 1)
        OnBnClickedPlayPause();
    setEnabled(false);
    const std::string path = ChooseSnapshotPath();
    platform::Trace("CZRPLAYDlg::OnBnClickedSnapshot - \"%s\"\n", path.c_str());
    if (!path.empty() && AllowOverwrite(SnapshotFileName(path))) {
        const bool taken = FolderWritable(SnapshotFileName(path)) && ZR_RequestSnapshot(0, 0, 255, path.c_str()) == 1;
        if (!taken)
            platform::ShowNotice(LoadUiString(kSnapshotFolderText), std::string(), platform::NoticeIcon::kWarning);
    }
    if (m_playback.pausedBefore != 1 && m_playback.notPlaying == 1)
        OnBnClickedPlayPause();
    setEnabled(true);
    ZR_RepaintVideo();
}

}  // namespace app
