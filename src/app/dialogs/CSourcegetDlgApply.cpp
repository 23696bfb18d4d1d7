// The source dialog's drive list and its Apply: a file, a folder, or a card
// whose card source opens on the main window's controller slot 0.
#include "app/dialogs/CSourcegetDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "app/dialogs/UiMessage.h"
#include "platform/RawDevice.h"
#include "platform/Trace.h"
#include "playback/ZR.h"

namespace app {

namespace {

constexpr uint32_t kTextSelectDisk = 304;
constexpr uint32_t kTextCheckDisk = 314;

std::u16string RootOf(char letter) { return {static_cast<char16_t>(letter), u':', u'\\'}; }

char LetterOf(const char16_t* root) { return root[0] < 0x80 ? static_cast<char>(root[0]) : '\0'; }

}  // namespace

std::optional<std::string> CardSourceAddress(int number)
{
    if (number < 0 || number > 9)
        return std::nullopt;
    return "car2://" + std::to_string(number);
}

void CSourcegetDlg::EnumRemovableDrives(const platform::DriveTable& table, std::vector<STRUCT_DRIVER>& drives)
{
    for (const platform::DriveEntry& d : table.Drives()) {
        const bool wanted = d.type == platform::DriveType::kRemovable || d.type == platform::DriveType::kRamDisk;
        if (!wanted || d.letter == 'A')
            continue;
        STRUCT_DRIVER entry;
        entry.used = 1;
        SetFixedText(entry.root, RootOf(d.letter));
        drives.push_back(entry);
    }
    platform::Trace("CSourcegetDlg::dwDriveStrlen %d\n", static_cast<int>(drives.size() * 4));
}

void CSourcegetDlg::FillSources(const std::vector<STRUCT_DRIVER>& drives, std::vector<STRUCT_SOURCE>& sources)
{
    sources.clear();
    for (const STRUCT_DRIVER& d : drives) {
        if (d.used != 1)
            continue;
        STRUCT_SOURCE s;
        s.kind = kSourceCardDrive;
        std::copy(std::begin(d.root), std::end(d.root), s.name);
        sources.push_back(s);
    }
}

bool CSourcegetDlg::ProbeDrives()
{
    m_drives.clear();
    EnumRemovableDrives(m_services.drives(), m_drives);
    FillSources(m_drives, m_sources);
    return true;
}

bool CSourcegetDlg::GetDeviceNumber(char letter, int& device, int& partition, std::string* path) const
{
    const std::optional<platform::DriveEntry> drive = platform::CurrentDrives().ByLetter(letter);
    if (!drive)
        return false;
    platform::RawDevice probe;
    if (!probe.OpenPath(drive->path, platform::Access::kRead))
        return false;
    device = drive->number;
    partition = 0;
    if (path)
        *path = drive->path;
    return true;
}

bool CSourcegetDlg::OpenCardSource(int& index, const std::string& address)
{
    if (index < 0 || index >= ControllerSlots::kCount)
        return false;
    ZRCtrl*& slot = m_controllers.slot[static_cast<size_t>(index)];
    if (!slot)
        slot = ZR_CreateCtrl();
    if (!slot)
        return false;
    ++index;
    const bool opened = ZR_OpenSource(slot, address.c_str()) == 1;
    ++m_controllers.count;
    return opened;
}

void CSourcegetDlg::OnApply()
{
    const bool done = m_kind == 'F' ? ApplyFile() : m_kind == 'L' ? ApplyFolder() : ApplyCard();
    if (!done)
        return;
    m_main.kind = m_kind;
    accept();
}

// A file loads as a list of that one path. The kind turns to 'L' only once a
// file is there, so that an Apply with the file field still empty does not
// make the next Apply read the folder field instead.
bool CSourcegetDlg::ApplyFile()
{
    const std::string path = m_fileEdit->text().toStdString();
    if (path.empty())
        return false;
    m_kind = 'L';
    m_main.filePath = path;
    m_main.pathList.assign(1, path);
    return true;
}

bool CSourcegetDlg::ApplyFolder()
{
    const std::string path = m_folderEdit->text().toStdString();
    if (path.empty())
        return false;
    m_main.folderPath = path;
    m_main.pathList.assign(1, path);
    return true;
}

bool CSourcegetDlg::ApplyCard()
{
    if (m_disk->isChecked()) {
        const int line = m_driveCombo->currentIndex();
        if (line < 0 || line >= static_cast<int>(m_sources.size())) {
            ShowUiMessage(kTextSelectDisk, platform::NoticeIcon::kInformation);
            return false;
        }
        m_result = m_sources[static_cast<size_t>(line)];
    }
    ZR_CloseSource(m_controllers.slot[0]);
    m_controllers.count = 0;
    m_main.cardNames.clear();
    m_main.cardPassword = m_password->text().toStdU16String();
    return m_result.kind != kSourceCardDrive || OpenChosenCard();
}

// A drive whose device does not answer, or whose number does not fit the card
// source's address, is refused with the message that names the drive, and the
// dialog stays open for another choice.
bool CSourcegetDlg::OpenChosenCard()
{
    const char letter = LetterOf(m_result.name);
    int device = -1, partition = -1;
    std::string path;
    const std::optional<std::string> address =
        GetDeviceNumber(letter, device, partition, &path) ? CardSourceAddress(device) : std::nullopt;
    if (!address) {
        ShowDriveMessage(kTextCheckDisk, letter, platform::NoticeIcon::kWarning);
        return false;
    }
    m_main.volumePath = path;
    int index = 0;
    OpenCardSource(index, *address);
    driver name;
    SetFixedText(name.name, FixedText(m_result.name));
    m_main.cardNames.push_back(name);
    return true;
}

}  // namespace app
