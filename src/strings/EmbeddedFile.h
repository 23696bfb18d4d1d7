#pragma once
// A file built into the program at build time (cmake/EmbedFiles.cmake).
#include <cstddef>

struct EmbeddedFile {
    const char* name;           // file name without its folder
    const unsigned char* data;  // the file's bytes, followed by one zero byte
    size_t size;                // number of bytes, the zero not counted
};
