// A full format of the largest card (255 slots) on a sparse image: the layout's
// few large writes, not a pass over the card, so it should take well under a second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DriveTable.h"
#include "storage/CDiskSystem.h"
#include "storage/ZrfsCardLayout.h"

namespace {

// 32 GiB plus 128 MiB, 34,493,956,096 bytes; the uint64_t cast keeps the product from overflowing
// 32 bits.
constexpr uint64_t kLargestCard = (uint64_t(0x4000000) + 0x40000) * 512;

class BlankImage {
public:
    BlankImage()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/zrformat-XXXXXX";
        // mkdtemp replaces the X's inside `pattern` itself, so on success it holds the real
        // directory name.
        m_dir = ::mkdtemp(pattern.data()) ? pattern : "";
        m_image = m_dir + "/card.img";
        m_program = m_dir + "/zrplay";
        std::ofstream(m_program, std::ios::binary).write(std::string(4 << 20, 'p').data(), 4 << 20);
        const int fd = ::open(m_image.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        // ftruncate sets the length without writing data, so the temp directory needs no 32 GiB of
        // free space.
        m_ok = !m_dir.empty() && fd >= 0 && ::ftruncate(fd, off_t(kLargestCard)) == 0;
        if (fd >= 0)
            ::close(fd);
        ::setenv("ZRPLAY_DRIVES", m_image.c_str(), 1);
        platform::RefreshDrives();
    }
    ~BlankImage()
    {
        // With an error code remove_all reports failure instead of throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    bool Ok() const { return m_ok; }
    const std::string& Program() const { return m_program; }
    // Takes the last listed drive, so the table must not be empty; letter E gives "E:\".
    std::string Drive() const { return std::string(1, platform::CurrentDrives().Drives().back().letter) + ":\\"; }

private:
    std::string m_dir, m_image, m_program;
    bool m_ok = false;
};

void BM_FormatLargestCard(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; all calls share one image.
    static BlankImage image;
    if (!image.Ok())
        return state.SkipWithError("no card image");
    const std::vector<uint8_t> templ = zrfs::BuildFat16Area(245760);
    CDiskSystem disk;
    disk.SetProgramPath(image.Program());
    const std::string drive = image.Drive();
    // Only the first pass meets a blank image; later ones format over the previous layout.
    for (auto _ : state) {
        int code = 0;
        if (!disk.FormatCard(drive.c_str(), templ.data(), int64_t(templ.size()), nullptr, nullptr, code))
            return state.SkipWithError("the format failed");
    }
}
BENCHMARK(BM_FormatLargestCard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
