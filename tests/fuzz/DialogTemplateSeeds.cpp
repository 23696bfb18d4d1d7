// Writes the program's dialog templates, whole and cut short, as the seed
// corpus of FuzzDialogTemplate: dialog-template-<id>.bin in the folder given.
#include <cstdio>
#include <string>
#include <vector>

#include "app/dialogs/templates/DialogTemplateWriter.h"
#include "app/dialogs/templates/DialogTemplates.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes, size_t n)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, n, f) == n;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const app::DialogTemplate* t : app::AllDialogTemplates()) {
        const std::vector<uint8_t> bytes = app::WriteDialogTemplate(app::LayoutOf(*t));
        const std::string base = std::string(argv[1]) + "/dialog-template-" + std::to_string(t->id);
        if (!Write(base + ".bin", bytes, bytes.size()) || !Write(base + "-cut.bin", bytes, bytes.size() / 2))
            return 1;
    }
    return 0;
}
