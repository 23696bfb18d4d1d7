/*
 * Copies a file into a FAT16 root directory by working on sectors directly. WriteFile reads the
 * boot sector for the volume's shape, loads the first FAT and the whole root directory into
 * memory, and picks a directory slot and free clusters there. Only then does it write to the card:
 * data, FAT copies, directory. FreeChain and Allocate see just the FAT in memory, so they need
 * m_shape and m_fat loaded first, and a failure before WriteData leaves the card unchanged.
 */
#include "storage/Fat16Writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "storage/LittleEndian.h"
#include "storage/ZrfsCardLayout.h"

namespace {

constexpr int64_t kSector = zrfs::kSectorSize;
constexpr uint16_t kChainEnd = 0xFFFF;
constexpr uint8_t kAttrLongName = 0x0F;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kLowerBase = 0x08;
constexpr uint8_t kLowerExt = 0x10;

bool ShortNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("$%'-_@~`!(){}^#&", c) != nullptr;
}

// Whether `part` fits `limit` characters of the short-name set in one case; `lower`
// tells which.
bool FitsOneCase(const std::string& part, size_t limit, bool& lower)
{
    if (part.size() > limit)
        return false;
    bool hasLower = false, hasUpper = false;
    for (char c : part) {
        if (!ShortNameChar(c))
            return false;
        hasLower |= std::islower(static_cast<unsigned char>(c)) != 0;
        hasUpper |= std::isupper(static_cast<unsigned char>(c)) != 0;
    }
    // A part without letters, such as "0001", fits and counts as not lower case.
    lower = hasLower;
    return !(hasLower && hasUpper);
}

// Leaves the rest of the field as it was, so the caller fills it with blanks first; no terminator
// is written.
void PutUpper(char* field, const std::string& part, size_t limit)
{
    size_t n = 0;
    for (char c : part) {
        if (n == limit)
            break;
        if (c == ' ' || c == '.')
            continue;
        field[n++] = ShortNameChar(c) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
    }
}

}  // namespace

std::optional<Fat16Shape> ReadFat16Shape(const uint8_t* sector, int64_t areaEnd)
{
    const auto b = le::Read<zrfs::Fat16BootSector>(sector, 0);
    const uint32_t spc = b.sectorsPerCluster;
    // spc & (spc - 1) is zero only for a power of two. Root entries come in sixteens because 16
    // entries of 32 bytes fill one 512-byte sector.
    if (!zrfs::HasBootSignature(sector) || b.bytesPerSector != kSector || spc == 0 || (spc & (spc - 1)) != 0 ||
        b.reservedSectors == 0 || b.fatCount == 0 || b.fatCount > 2 || b.fatSize16 == 0 || b.rootEntries == 0 ||
        b.rootEntries % 16 != 0)
        return std::nullopt;
    Fat16Shape s{};
    s.fatStart = b.reservedSectors;
    s.fatSectors = b.fatSize16;
    s.fatCount = b.fatCount;
    s.rootStart = s.fatStart + s.fatCount * s.fatSectors;
    s.rootEntries = b.rootEntries;
    // 512 root entries take 512 * 32 / 512 = 32 sectors.
    s.dataSector = s.rootStart + s.rootEntries * 32 / kSector;
    s.sectorsPerCluster = spc;
    const int64_t areaSectors = areaEnd / kSector;
    if (areaSectors <= s.dataSector)
        return std::nullopt;
    // Clusters must be both addressable by the FAT and inside the area; FAT16 keeps
    // 0xFFF0 and up for its marks.
    const int64_t byFat = int64_t(s.fatSectors) * kSector / 2 - 2;
    const int64_t byArea = (areaSectors - s.dataSector) / spc;
    s.clusters = static_cast<uint32_t>(std::min<int64_t>({byFat, byArea, 0xFFF0 - 2}));
    return s;
}

void MakeShortName(const std::string& name, char (&shortName)[11], uint8_t& caseFlags)
{
    std::memset(shortName, ' ', sizeof shortName);
    caseFlags = 0;
    const size_t dot = name.rfind('.');
    // A dot in first place starts no extension, so ".abc" is all base.
    const bool hasExt = dot != std::string::npos && dot > 0;
    const std::string base = hasExt ? name.substr(0, dot) : name;
    const std::string ext = hasExt ? name.substr(dot + 1) : "";
    bool lowerBase = false, lowerExt = false;
    if (!base.empty() && FitsOneCase(base, 8, lowerBase) && FitsOneCase(ext, 3, lowerExt)) {
        PutUpper(shortName, base, 8);
        PutUpper(shortName + 8, ext, 3);
        caseFlags = (lowerBase ? kLowerBase : 0) | (lowerExt ? kLowerExt : 0);
        return;
    }
    // Six characters leave room for "~1": "recording.avi" has a nine-letter base and becomes
    // RECORD~1 AVI. Blanks and dots are skipped, so "a b.txt" becomes AB~1 TXT, which is why the
    // end of the base is searched for below.
    PutUpper(shortName, base.empty() ? std::string("_") : base, 6);
    size_t end = 0;
    while (end < 6 && shortName[end] != ' ')
        ++end;
    shortName[end] = '~';
    shortName[end + 1] = '1';
    PutUpper(shortName + 8, ext, 3);
}

void DosDateTime(int64_t t, uint16_t& dosDate, uint16_t& dosTime)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    // The year field has 7 bits counted from 1980, so it ends at 2107.
    const int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
    // Year, month and day take 7, 4 and 5 bits: 15 March 2024 gives 44 << 9 | 3 << 5 | 15 =
    // 0x586F.
    dosDate = static_cast<uint16_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    // Seconds are stored in steps of two, so 13:45:30 gives 13 << 11 | 45 << 5 | 15 = 0x6DAF. A
    // leap second is held at 59 first.
    dosTime = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | std::min(tm.tm_sec, 59) / 2);
}

bool Fat16Writer::ReadAt(int64_t offset, void* buffer, int64_t n)
{
    return m_device.SetDevicePointer64(offset) && m_device.ReadDevice(buffer, n);
}

bool Fat16Writer::WriteAt(int64_t offset, const void* buffer, int64_t n)
{
    return m_device.SetDevicePointer64(offset) && m_device.WriteDevice(buffer, n);
}

bool Fat16Writer::FreeChain(uint16_t first)
{
    uint32_t cluster = first;
    for (uint32_t steps = 0; cluster >= 2 && cluster < m_shape.clusters + 2; ++steps) {
        if (steps > m_shape.clusters)
            return false;
        // The link must be read before its entry is cleared, or the rest of the chain could not be
        // found.
        const uint16_t next = m_fat[cluster];
        m_fat[cluster] = 0;
        if (next >= 0xFFF8)
            return true;
        cluster = next;
    }
    // A start of 0, as an empty file has, frees nothing and counts as success.
    return cluster == 0 || cluster >= 0xFFF8;
}

// Marks nothing as taken; the caller links the clusters in m_fat. A count of 0 also answers empty,
// so the caller compares the size with the count to tell success from a full volume.
std::vector<uint16_t> Fat16Writer::Allocate(uint32_t count) const
{
    std::vector<uint16_t> clusters;
    for (uint32_t c = 2; c < m_shape.clusters + 2 && clusters.size() < count; ++c)
        if (m_fat[c] == 0)
            clusters.push_back(static_cast<uint16_t>(c));
    if (clusters.size() < count)
        clusters.clear();
    return clusters;
}

bool Fat16Writer::WriteData(const std::vector<uint16_t>& clusters, FileIOInstance& source, int64_t size)
{
    const int64_t clusterBytes = m_shape.ClusterBytes();
    std::vector<uint8_t> buffer(static_cast<size_t>(clusterBytes));
    int64_t left = size;
    for (uint16_t c : clusters) {
        const int64_t n = std::min(left, clusterBytes);
        // Clears the previous cluster's bytes, so the last sector is padded with zeros after the
        // file's end.
        std::fill(buffer.begin(), buffer.end(), 0);
        if (source.Read(buffer.data(), n) != n)
            return false;
        // Only the sectors in use are written: a last piece of 700 bytes goes out as 1024.
        const int64_t whole = (n + kSector - 1) / kSector * kSector;
        // Cluster 2 lies at dataSector. With dataSector 100 and 4 sectors per cluster, cluster 5
        // starts at sector 100 + 3 * 4 = 112, byte 57344.
        const int64_t at = (int64_t(m_shape.dataSector) + int64_t(c - 2) * m_shape.sectorsPerCluster) * kSector;
        if (!WriteAt(at, buffer.data(), whole))
            return false;
        left -= n;
    }
    return left == 0;
}

bool Fat16Writer::WriteFats()
{
    // Each copy gets the same table, although only the first one was read.
    const int64_t bytes = int64_t(m_shape.fatSectors) * kSector;
    for (uint32_t i = 0; i < m_shape.fatCount; ++i)
        if (!WriteAt((int64_t(m_shape.fatStart) + int64_t(i) * m_shape.fatSectors) * kSector, m_fat.data(), bytes))
            return false;
    return true;
}

bool Fat16Writer::WriteFile(const std::string& name, FileIOInstance& source, uint16_t dosDate, uint16_t dosTime)
{
    uint8_t boot[kSector];
    if (!ReadAt(0, boot, kSector))
        return false;
    const std::optional<Fat16Shape> shape = ReadFat16Shape(boot, m_areaEnd);
    if (!shape)
        return false;
    m_shape = *shape;
    // Loaded afresh on each call, so changes left in memory by a failed call are discarded.
    m_fat.assign(size_t(m_shape.fatSectors) * kSector / 2, 0);
    std::vector<Fat16DirEntry> root(m_shape.rootEntries);
    if (!ReadAt(int64_t(m_shape.fatStart) * kSector, m_fat.data(), int64_t(m_fat.size()) * 2) ||
        !ReadAt(int64_t(m_shape.rootStart) * kSector, root.data(), int64_t(root.size()) * 32))
        return false;

    Fat16DirEntry entry{};
    MakeShortName(name, entry.name, entry.caseFlags);
    Fat16DirEntry* slot = nullptr;
    for (Fat16DirEntry& e : root) {
        const uint8_t first = static_cast<uint8_t>(e.name[0]);
        // A zero first byte ends the directory. An earlier deleted slot is preferred to this one.
        if (first == 0) {
            slot = slot ? slot : &e;
            break;
        }
        // A deleted entry can be reused, but the search goes on because a file of the same name
        // may still follow.
        if (first == 0xE5) {
            slot = slot ? slot : &e;
            continue;
        }
        if (e.attribute != kAttrLongName && !(e.attribute & kAttrVolume) &&
            std::memcmp(e.name, entry.name, sizeof e.name) == 0) {
            // Freed before Allocate runs, so the replaced file's clusters can serve the new one.
            if (!FreeChain(e.clusterLow))
                return false;
            slot = &e;
            break;
        }
    }
    const int64_t size = source.Tell(FileIOInstance::kSize);
    // No slot means that the root directory is full. The seek makes WriteData read from the first
    // byte, wherever the source stood.
    if (!slot || size < 0 || size > m_shape.Capacity() || source.Seek(0, FileIOInstance::kFromStart) != 0)
        return false;
    // Rounds up: 5000 bytes in clusters of 2048 need 3, and an empty file needs none.
    const auto count = static_cast<uint32_t>((size + m_shape.ClusterBytes() - 1) / m_shape.ClusterBytes());
    const std::vector<uint16_t> clusters = Allocate(count);
    if (clusters.size() != count)
        return false;
    // Each cluster points to the next: 5, 6 and 9 are stored as 5 to 6, 6 to 9, and 9 to the end
    // mark.
    for (size_t i = 0; i < clusters.size(); ++i)
        m_fat[clusters[i]] = i + 1 < clusters.size() ? clusters[i + 1] : kChainEnd;

    // Data first, then the FATs, then the entry: an interrupted copy leaves no entry
    // pointing at clusters that were never written.
    entry.attribute = zrfs::kAttrArchive;
    entry.createTime = entry.writeTime = dosTime;
    entry.createDate = entry.writeDate = entry.accessDate = dosDate;
    entry.clusterLow = clusters.empty() ? 0 : clusters.front();
    entry.size = static_cast<uint32_t>(size);
    *slot = entry;
    // The first failed step stops the ones after it, so the directory is written only once the
    // data and each FAT copy have been accepted.
    return WriteData(clusters, source, size) && WriteFats() &&
           WriteAt(int64_t(m_shape.rootStart) * kSector, root.data(), int64_t(root.size()) * 32);
}
