// The recording list: from one file, a folder, dropped paths or the card's
// file table, sorted by recording time and grouped, and the play list made of it.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Trace.h"
#include "playback/MediaPlayCtrl.h"
#include "storage/QDiskSystem.h"
#include "storage/ZRAVICodec.h"
#include "storage/ZRCardAVICodec.h"

namespace fs = std::filesystem;

namespace {

// Sizes in whole MiB, as the u16 field can hold them.
uint16_t MiB(int64_t bytes) { return uint16_t(std::min<int64_t>(bytes >> 20, 0xFFFF)); }

// Any error gives 0 rather than an exception.
int64_t FileSize(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(fs::u8path(path), ec);
    return ec ? 0 : int64_t(size);
}

// "CLIP.AVI" and ".avi" pass, "avi" is too short. The lambda takes unsigned char because tolower
// is undefined for negative char values.
bool EndsWithAvi(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".avi";
}

// The recording-info record of an opened codec, copied; `size` is what the read gave.
template <class Codec>
bool ReadInfo(Codec& codec, ZRAviHeader& out, uint32_t& size)
{
    size = 0;
    ZRAviHeader* info = codec.ReadRecordInfo(&size);
    if (!info)
        return false;
    // A shorter record leaves `out` untouched although the answer is still true, so callers must
    // check `size` before using `out`.
    if (size >= sizeof(ZRAviHeader))
        out = *info;
    codec.FreeData(info);
    return true;
}

// A table entry's name: at most its eight name bytes, up to the first zero.
std::string EntryName(const zrfs::DirFileEntry& entry)
{
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}

}  // namespace

// ---- loading

int MediaPlayCtrl::LoadFile(const char* path)
{
    {
        // The lock covers only the clearing. FileCount and the later insertions take it again, and
        // a std::mutex cannot be locked twice by one thread.
        std::lock_guard lock(m_listLock);
        m_files.clear();
    }
    if (!path)
        return 0;
    if (m_sourceType == kSourceCard) {
        auto codec = std::make_unique<ZRCardAVICodec>();
        ZRAviHeader info{};
        uint32_t size = 0;
        if (codec->AVIDec::Open(path, 0) == 0 && ReadInfo(*codec, info, size) && size == sizeof info) {
            std::lock_guard lock(m_listLock);
            m_files.push_back(MakeFileInfo(info, path));
        } else {
            ZR_TRACE_AT("%s is not ZR AVI format \n", path);
        }
        codec->AVIDec::Close();
        return int(FileCount());
    }
    auto codec = std::make_unique<ZRAVICodec>();
    if (codec->AVIDec::Open(path, 1) == 0) {
        ZRAviHeader info{};
        uint32_t size = 0;
        ReadInfo(*codec, info, size);
        // `size` is still 0 when no record could be read, so such a file ends here along with
        // those that have a shorter header.
        if (size < sizeof info) {
            ZR_TRACE_AT("MediaPlayCtrl::LoadFile - %s is Old ZR AVI Header Format \n", path);
        } else if (info.resolution == 5) {
            ZRFileInfo entry = MakeFileInfo(info, path);
            // Whole MiB, cut down: 250,000,000 bytes give 238. Sizes beyond the field's range stay
            // at 65535.
            entry.sizeMiB = MiB(FileSize(path));
            entry.lock = 0;
            entry.entrySize = entry.sizeMiB;
            {
                std::lock_guard lock(m_listLock);
                m_files.push_back(std::move(entry));
            }
            // Called after the list lock is released, so whatever the opening sets off can read
            // the list without waiting for this thread.
            OpenFile(path);
        }
    }
    codec->AVIDec::Close();
    return int(FileCount());
}

// Replaces the list and the play list. A null folder on the disk source leaves both empty.
int MediaPlayCtrl::LoadFileList(const char* folder)
{
    {
        std::lock_guard lock(m_listLock);
        m_files.clear();
    }
    if (m_sourceType == kSourceCard) {
        for (const zrfs::DirFileEntry& entry : theQDiskSystem.GetFileList())
            AddCardFile(entry);
    } else if (folder) {
        // The halves go through uint32_t so that a low half with its top bit set is not
        // sign-extended: high 1 and low 0x80000000 join to 6 GiB.
        for (const ListFileInfo& file : ScanFolder(folder))
            AddDiskFile(file.path, (int64_t{uint32_t(file.sizeHigh)} << 32) | uint32_t(file.sizeLow));
    }
    return FinishList();
}

// A single folder path replaces the list through LoadFileList; file paths are added to the entries
// already there. The folder test looks at the text alone, while the loop below asks the file
// system.
int MediaPlayCtrl::LoadPathList(const std::vector<std::string>& paths)
{
    if (m_sourceType != kSourceDisk)
        return 0;
    if (paths.size() == 1 && IsFolderPath(paths[0]))
        return LoadFileList(paths[0].c_str());
    for (const std::string& path : paths) {
        // Files carry the archive attribute, folders do not: on this system a
        // regular file stands for the former.
        std::error_code ec;
        if (fs::is_regular_file(fs::u8path(path), ec))
            AddDiskFile(path, FileSize(path));
    }
    return FinishList();
}

// Adds at most one entry and leaves the order and the play list alone, so FinishList must follow
// once all files are added. A file with a full header but another resolution is passed over
// without a trace.
void MediaPlayCtrl::AddDiskFile(const std::string& path, int64_t size)
{
    auto codec = std::make_unique<ZRAVICodec>();
    ZRAviHeader info{};
    uint32_t read = 0;
    if (codec->AVIDec::Open(path.c_str(), 0) != 0 || !ReadInfo(*codec, info, read) || read == 0) {
        ZR_TRACE_AT("MediaPlayCtrl::LoadFileList - %s doesn't have ZR AVI header \n", path.c_str());
    } else if (read < sizeof info) {
        ZR_TRACE_AT("MediaPlayCtrl::LoadFileList - %s is Old ZR AVI Header Format \n", path.c_str());
    } else if (info.resolution == 5 || info.resolution == 2) {
        ZRFileInfo entry = MakeFileInfo(info, path);
        entry.sizeMiB = MiB(size);
        entry.lock = 0;
        entry.group = 0;
        // Locked only for the insertion, so the slow opening and reading above do not hold up
        // other readers of the list.
        std::lock_guard lock(m_listLock);
        m_files.push_back(std::move(entry));
    }
    codec->AVIDec::Close();
}

void MediaPlayCtrl::AddCardFile(const zrfs::DirFileEntry& entry)
{
    const std::string name = EntryName(entry);
    auto codec = std::make_unique<ZRCardAVICodec>();
    ZRAviHeader info{};
    uint32_t read = 0;
    if (codec->AVIDec::Open(name.c_str(), 0) == 0 && ReadInfo(*codec, info, read) && read == sizeof info) {
        // The file table's position and attribute replace those in the recording's header. They
        // must be set before MakeFileInfo, which builds the entry from that header.
        info.tablePosition = entry.tablePosition;
        info.lock = entry.attribute;
        ZRFileInfo file = MakeFileInfo(info, name);
        file.entrySize = int32_t(entry.size);
        std::lock_guard lock(m_listLock);
        m_files.push_back(std::move(file));
    } else {
        ZR_TRACE_AT("MediaPlayCtrl::LoadFileList - %s is not ZR AVI format \n", name.c_str());
    }
    codec->AVIDec::Close();
}

// Sorting moves entries within the vector, so pointers obtained from GetFirstFileInfo or
// GetNextFileInfo before this call no longer stand for the same recordings. The play list is
// copied under the lock, in the final order, and handed to the base after the lock is released.
int MediaPlayCtrl::FinishList()
{
    std::vector<ListFileInfo> play;
    {
        std::lock_guard lock(m_listLock);
        SortByTime(m_files);
        GroupRecordings(m_files);
        m_listCursor = 0;
        for (const ZRFileInfo& file : m_files)
            play.push_back({file.path, 0, 0});
    }
    if (play.empty())
        ClearFileList();
    else
        SetFileList(play);
    return int(play.size());
}

std::vector<ListFileInfo> MediaPlayCtrl::ScanFolder(const std::string& folder)
{
    std::vector<ListFileInfo> out;
    std::error_code ec;
    // An error while opening or advancing ends the scan and keeps what was found so far. Errors
    // about a single entry go to typeError, so they do not stop the loop.
    for (fs::directory_iterator it(fs::u8path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (it->is_directory(typeError) || !EndsWithAvi(name))
            continue;
        const uint64_t size = it->file_size(typeError);
        // The size is split into two signed halves: 6 GiB becomes high 1 and low −2147483648,
        // which LoadFileList joins again.
        out.push_back({folder + "/" + name, int32_t(uint32_t(size)), int32_t(uint32_t(size >> 32))});
    }
    // Directory order is unspecified, so the paths are sorted. The comparison is by character
    // code: "B.avi" comes before "a.avi".
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return out;
}

// Scans from the end and decides at the first '.' or separator: "rec/day1" is a folder,
// "rec/a.avi" is not, and "rec.old/day1" is one again. A name with neither character answers
// false.
bool MediaPlayCtrl::IsFolderPath(const std::string& path)
{
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (*it == '.')
            return false;
        if (*it == '/' || *it == '\\')
            return true;
    }
    return false;
}

// ---- walking the list

size_t MediaPlayCtrl::FileCount()
{
    std::lock_guard lock(m_listLock);
    return m_files.size();
}

// The pointer leads into the list itself and holds only until the list is next changed; the lock
// does not outlast the call. `index` receives 0 even for an empty list.
ZRFileInfo* MediaPlayCtrl::GetFirstFileInfo(int32_t* index)
{
    std::lock_guard lock(m_listLock);
    m_listCursor = 0;
    if (index)
        *index = 0;
    return m_files.empty() ? nullptr : &m_files.front();
}

ZRFileInfo* MediaPlayCtrl::GetNextFileInfo(const ZRFileInfo* entry)
{
    std::lock_guard lock(m_listLock);
    // The usual walk from first to last finds its entry at the cursor and needs no search.
    if (m_listCursor < m_files.size() && entry == &m_files[m_listCursor]) {
        ++m_listCursor;
    } else {
        // Otherwise the list is searched from the start. The increment in the condition leaves the
        // cursor one past the match: a match at 3 stops at 4, the entry to answer. An unknown
        // entry runs to the end and gives null.
        m_listCursor = 0;
        while (m_listCursor < m_files.size() && &m_files[m_listCursor++] != entry) {
        }
    }
    return m_listCursor < m_files.size() ? &m_files[m_listCursor] : nullptr;
}
