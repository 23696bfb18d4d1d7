#pragma once
// Whole-image comparison of sparse card images: only the written extents are
// read (holes count as zero bytes), and the answer is the ranges that differ.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ByteRange {
    int64_t begin;
    int64_t end;  // exclusive
    bool operator==(const ByteRange&) const = default;
};

class ImageSnapshot {
public:
    // The data extents of the file at `path`; empty when it cannot be read.
    static ImageSnapshot Take(const std::string& path);
    // Bytes [begin, end), holes as zero.
    std::vector<uint8_t> Bytes(int64_t begin, int64_t end) const;
    const std::map<int64_t, std::vector<uint8_t>>& Extents() const { return m_extents; }

private:
    std::map<int64_t, std::vector<uint8_t>> m_extents;
};

// The maximal runs of bytes in which the two snapshots differ, in order.
std::vector<ByteRange> DifferingRanges(const ImageSnapshot& a, const ImageSnapshot& b);
// The ranges of `diff` not inside any of `allowed`.
std::vector<ByteRange> Outside(const std::vector<ByteRange>& diff, const std::vector<ByteRange>& allowed);
std::string Describe(const std::vector<ByteRange>& ranges);

}  // namespace testsupport
