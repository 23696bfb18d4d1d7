#pragma once
// A card image with one recording in its first slot, listed as a drive and
// opened, for the benchmarks that play from a card.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CardImageWriter.h"
#include "RecordingSlot.h"
#include "RecordingWriter.h"
#include "platform/DriveTable.h"
#include "storage/QDiskSystem.h"
#include "storage/ZrfsCardLayout.h"

namespace bench {

// The image's path, or empty when it cannot be made.
inline std::string MakeCard(const std::string& name, const zrcam::RecordingPlan& plan)
{
    const std::string dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    const std::string image = dir + "/card.img";
    zrcam::CardImageOptions options;
    if (zrcam::WriteCardImage(image, options) != 0)
        return {};
    const zrcam::SlotLayout layout = zrcam::BuildRecordingSlot(plan);
    const auto volume = zrfs::ComputeVolume(options.bytes / zrfs::kSectorSize);
    if (!layout.error.empty() || !volume || zrcam::WriteRecording(image, zrfs::SlotStart(*volume, 1), layout) != 0)
        return {};
    ::setenv("ZRPLAY_DRIVES", image.c_str(), 1);
    platform::RefreshDrives();
    return image;
}

// The drive letter the table gives `image`; 0 when it is not listed.
inline char CardLetter(const std::string& image)
{
    const platform::DriveTable drives = platform::CurrentDrives();
    for (const platform::DriveEntry& d : drives.Drives())
        if (d.path == image)
            return d.letter;
    return 0;
}

// Makes the card and opens it as the card source's disk; false when either fails.
inline bool OpenCard(const std::string& name, const zrcam::RecordingPlan& plan)
{
    const std::string image = MakeCard(name, plan);
    const char letter = image.empty() ? 0 : CardLetter(image);
    return letter && theQDiskSystem.Init(letter) == QDiskSystem::kOpened;
}

}  // namespace bench
