// Feeds arbitrary bytes to the dialog-template reader. What it accepts must
// write back to bytes that read as the same template.
#include <cstdint>
#include <span>

#include "app/dialogs/templates/DialogTemplateReader.h"
#include "app/dialogs/templates/DialogTemplateWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto layout = app::ReadDialogTemplate(std::span(data, size));
    if (!layout)
        return 0;
    const auto again = app::ReadDialogTemplate(app::WriteDialogTemplate(*layout));
    if (!again || !(*again == *layout))
        __builtin_trap();
    return 0;
}
