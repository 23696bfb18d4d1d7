// zrcam: the camera emulator. `zrcam card [options] IMAGE` writes a card image in
// the camera's layout, with recordings in chosen slots; `zrcam avi [KEYS] FILE`
// writes one recording as the AVI file it is inside its slot.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CardImageWriter.h"
#include "RecordOption.h"
#include "RecordingWriter.h"
#include "storage/SideData.h"
#include "storage/ZrfsCardLayout.h"

namespace {

// Reads the command line and runs one of two commands. For a card it collects the options, writes
// the empty image and then puts each recording into its slot, in that order because creating the
// image empties the file. For an AVI it builds the same slot layout, keeps the pieces in front of
// the side blocks, appends the side data as chunks and writes the result from offset 0. The exit
// code is 0 for success, 1 when building or writing fails and 2 for unusable arguments, which also
// print the usage text.
void Usage(FILE* out)
{
    std::fputs(
        "usage: zrcam card [--size N[K|M|G]] [--lock POS:FLAGS]... [--full-table] [--password TEXT]\n"
        "                  [--record SPEC]... IMAGE\n"
        "       zrcam avi [KEY=VALUE[,KEY=VALUE]...] FILE\n"
        "       zrcam --help\n"
        "\n"
        "card: writes a sparse card image in the camera's layout, as a full format leaves it.\n"
        "  --size N[K|M|G]   the card's size (default 4G; more than 2 GiB, at most 32 GiB of volume)\n"
        "  --lock POS:FLAGS  the lock flags of file-table position POS (0x02 or 0x08: locked)\n"
        "  --full-table      list all 256 table entries\n"
        "  --password TEXT   the card's password (ASCII), as the camera stores it\n",
        out);
    std::fputs(zrcam::RecordOptionHelp(), out);
    std::fputs(
        "avi: writes one recording (the keys of --record, without SLOT) as the AVI file a disk\n"
        "  holds: the slot's header, chunks and index, then its side data as chunks.\n"
        "\nexample: zrcam card --size 4G --record 1,two,size=1280x480,group=1 --record 2,group=1,lock=0x0A card.img\n",
        out);
}

bool ParseSize(const char* text, uint64_t& bytes)
{
    char* end = nullptr;
    bytes = std::strtoull(text, &end, 10);
    const std::string unit = end ? end : "";
    // The rest of the text must be exactly one of these units, so "4G" gives 4 << 30 = 4294967296
    // bytes, while "4g" and "4GB" are refused.
    const int shift = unit == "" ? 0 : unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : -1;
    if (end == text || shift < 0)
        return false;
    bytes <<= shift;
    return true;
}

// The position is decimal, and the flags may also be hexadecimal: "3:0x0A" stores 10 at position
// 3. A later option for the same position replaces the earlier one.
bool ParseLock(const char* text, zrcam::CardImageOptions& options)
{
    char* end = nullptr;
    const long position = std::strtol(text, &end, 10);
    if (end == text || *end != ':' || position < 0 || position > 255)
        return false;
    const unsigned long flags = std::strtoul(end + 1, nullptr, 0);
    options.lockFlags[int(position)] = static_cast<uint8_t>(flags);
    return true;
}

// The camera takes ASCII passwords only.
bool ParsePassword(const char* text, std::u16string& password)
{
    password.clear();
    for (const char* p = text; *p; ++p) {
        // char may be signed, which would make bytes above 0x7F negative, hence the cast.
        if (static_cast<unsigned char>(*p) > 0x7F)
            return false;
        password.push_back(char16_t(*p));
    }
    // An empty text is refused, because an empty password in the options means that the card has
    // none.
    return !password.empty();
}

// What the card command line asks for; the recordings are written in the order given.
struct Command {
    zrcam::CardImageOptions options;
    std::vector<zrcam::RecordOption> recordings;
    std::string image;
};

// False (with the reason on standard error) when the arguments are not a card command.
bool ParseArguments(int argc, char** argv, Command& c)
{
    // Starts behind the program and command names and stops before the last argument, which is the
    // image path.
    for (int i = 2; i < argc - 1; ++i) {
        // An option's value must not be the image path itself: in "card --size card.img" the
        // option has no value and the command is refused.
        const bool hasValue = i + 1 < argc - 1;
        std::string error;
        // A value that does not parse makes its condition false; no later name matches either, so
        // the last branch refuses the command.
        if (std::strcmp(argv[i], "--size") == 0 && hasValue && ParseSize(argv[i + 1], c.options.bytes)) {
            ++i;
        } else if (std::strcmp(argv[i], "--lock") == 0 && hasValue && ParseLock(argv[i + 1], c.options)) {
            ++i;
        } else if (std::strcmp(argv[i], "--password") == 0 && hasValue &&
                   ParsePassword(argv[i + 1], c.options.password)) {
            ++i;
        } else if (std::strcmp(argv[i], "--full-table") == 0) {
            c.options.fullTable = true;
        } else if (std::strcmp(argv[i], "--record") == 0 && hasValue) {
            // The increment happens before the messages, so argv[i] is the specification in them.
            const auto r = zrcam::ParseRecordOption(argv[++i], error);
            if (!r) {
                std::fprintf(stderr, "zrcam: --record %s: %s\n", argv[i], error.c_str());
                return false;
            }
            // Slots count from 1 and table positions from 0, so slot 2 sets the flags of position
            // 1. This and --lock fill the same map, and the later one wins.
            if (r->lockFlags)
                c.options.lockFlags[int(r->slot - 1)] = *r->lockFlags;
            c.recordings.push_back(*r);
        } else {
            return false;
        }
    }
    c.image = argv[argc - 1];
    return true;
}

int WriteRecordings(const Command& c)
{
    // The same calculation as in WriteCardImage, so the slot offsets match the image just written.
    const auto volume = zrfs::ComputeVolume(c.options.bytes / zrfs::kSectorSize);
    for (const zrcam::RecordOption& r : c.recordings) {
        // The option parser lets slots up to 255 through; only the card's size tells how many
        // there are.
        if (!volume || r.slot > volume->slots) {
            std::fprintf(stderr, "zrcam: the card has no slot %u\n", r.slot);
            return 1;
        }
        const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(r.plan);
        // A failure stops here and leaves the image with the recordings written so far.
        if (!layout.error.empty()) {
            std::fprintf(stderr, "zrcam: slot %u: %s\n", r.slot, layout.error.c_str());
            return 1;
        }
        if (const int result = zrcam::WriteRecording(c.image, zrfs::SlotStart(*volume, r.slot), layout); result != 0) {
            std::fprintf(stderr, "zrcam: cannot write slot %u: %s\n", r.slot, std::strerror(-result));
            return 1;
        }
    }
    return 0;
}

// Appends the id, the size in bytes and then the records exactly as they lie in memory, so T must
// be a plain type whose layout is the file's. The size leaves out the 8 bytes of id and size.
template <typename T>
void AppendChunk(std::vector<uint8_t>& out, uint32_t id, const T* data, size_t count)
{
    const uint32_t head[2] = {id, uint32_t(count * sizeof(T))};
    const auto* h = reinterpret_cast<const uint8_t*>(head);
    const auto* d = reinterpret_cast<const uint8_t*>(data);
    out.insert(out.end(), h, h + sizeof head);
    out.insert(out.end(), d, d + count * sizeof(T));
}

// The side data as a file on a disk carries them: plain chunks behind the RIFF
// form, unpadded.
std::vector<uint8_t> SideChunks(const zrcam::RecordingPlan& plan, const zrcam::SlotLayout& layout)
{
    std::vector<uint8_t> out;
    if (!layout.gps.empty())
        AppendChunk(out, avi::kGps1, layout.gps.data(), layout.gps.size());
    if (!layout.gsensor.empty()) {
        // The header comes in front of the samples and gives their total size in bytes, followed
        // by the gain of each axis.
        const GSensorHeader header{uint32_t(layout.gsensor.size() * sizeof(GSensorSample)), plan.gains[0],
                                   plan.gains[1], plan.gains[2]};
        AppendChunk(out, avi::kGsrh, &header, 1);
        AppendChunk(out, avi::kGsr1, layout.gsensor.data(), layout.gsensor.size());
    }
    // This chunk is written for every recording, even one without GPS and G-sensor data. Fields
    // not set below stay zero.
    ZRAviHeader info{};
    std::memcpy(info.tag, "0400", 4);
    info.resolution = ResolutionCode(uint32_t(plan.width), uint32_t(plan.height));
    info.fps = uint8_t(plan.fps);
    info.time = plan.time;
    info.group = plan.group;
    // The record as the card reader gives it for the slot: from the header's frame count.
    info.totalFrames = plan.damaged ? 0 : layout.videoEntries;
    // Set for a damaged recording, and also for one without video entries.
    info.noFrames = info.totalFrames == 0 ? 1 : 0;
    AppendChunk(out, avi::kZrh1, &info, 1);
    return out;
}

// `zrcam avi [KEYS] FILE`: the recording's pieces before the slot's side blocks
// are a whole AVI file (its RIFF form ends with the index); the side data follow.
int WriteAviFile(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
        return 2;
    std::string error;
    // The parser wants a slot number first, so a 1 is put in front: "two,fps=15" becomes
    // "1,two,fps=15". The slot has no effect here, as the file is written from offset 0.
    const auto r = zrcam::ParseRecordOption(argc == 4 ? std::string("1,") + argv[2] : "1", error);
    if (!r) {
        std::fprintf(stderr, "zrcam: avi %s: %s\n", argv[2], error.c_str());
        return 2;
    }
    zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(r->plan);
    if (!layout.error.empty()) {
        std::fprintf(stderr, "zrcam: %s\n", layout.error.c_str());
        return 1;
    }
    // Dropping these pieces loses no side data: SideChunks reads the layout's gps and gsensor
    // lists instead.
    std::erase_if(layout.pieces, [](const zrcam::SlotPiece& p) { return p.offset >= uint64_t(zrfs::kIqBlock); });
    // Takes the furthest end of the remaining pieces, whatever their order, so the side chunks
    // start right behind them.
    uint64_t end = 0;
    for (const zrcam::SlotPiece& p : layout.pieces)
        end = std::max<uint64_t>(end, p.offset + p.bytes.size());
    layout.pieces.push_back({end, SideChunks(r->plan, layout)});
    const std::string path = argv[argc - 1];
    // Creates or empties the file before the recording is written, so nothing of a longer old file
    // stays behind the new end.
    const int fd = zrcam::CreateRegularFile(path);
    // A failed create returns the negative error, while a failed close leaves it in errno.
    if (fd < 0 || ::close(fd) != 0) {
        std::fprintf(stderr, "zrcam: cannot write %s: %s\n", path.c_str(), std::strerror(fd < 0 ? -fd : errno));
        return 1;
    }
    if (const int result = zrcam::WriteRecording(path, 0, layout); result != 0) {
        std::fprintf(stderr, "zrcam: cannot write %s: %s\n", path.c_str(), std::strerror(-result));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        Usage(stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "avi") == 0) {
        const int result = WriteAviFile(argc, argv);
        // Only unusable arguments bring up the usage text; other failures have printed their own
        // message.
        if (result == 2)
            Usage(stderr);
        return result;
    }
    Command command;
    // The argument count is tested first, because ParseArguments takes the last argument as the
    // image without checking that there is one.
    if (argc < 3 || std::strcmp(argv[1], "card") != 0 || !ParseArguments(argc, argv, command)) {
        Usage(stderr);
        return 2;
    }
    const int result = zrcam::WriteCardImage(command.image, command.options);
    if (result != 0) {
        std::fprintf(stderr, "zrcam: cannot write %s: %s\n", command.image.c_str(),
                     result == -EINVAL ? "no card layout for this size" : std::strerror(-result));
        return 1;
    }
    return WriteRecordings(command);
}
