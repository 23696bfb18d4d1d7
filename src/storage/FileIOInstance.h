#pragma once
// An abstract file, through which the AVI reader and writer reach either a file
// on a disk or a file inside the card's own file system. Positions are 64-bit.
#include <cstdint>

class FileIOInstance {
public:
    // Whence values of Seek.
    enum : int { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };
    // Tell(kSize) answers the file's size instead of the position.
    enum : int { kPosition = 0, kSize = 2 };

    // Opens `name` (UTF-8) with a C-runtime mode ("rb", "r+b", "w+b"); true when open.
    virtual bool Open(const char* name, const char* mode) = 0;
    // n when all n bytes were read, otherwise 0.
    virtual int64_t Read(void* buffer, int64_t n) = 0;
    // n when all n bytes were written, -1 on failure, 0 when nothing could be tried.
    virtual int64_t Write(const void* buffer, int64_t n) = 0;
    // The new position, or -1.
    virtual int64_t Seek(int64_t offset, int whence) = 0;
    // The position, or with kSize the size; -1 when closed.
    virtual int64_t Tell(int what) = 0;
    // 0 when nothing was open.
    virtual int Close() = 0;
    virtual bool IsOpen() = 0;

protected:
    ~FileIOInstance() = default;
};
