#!/usr/bin/env python3
"""Compares two copies of a camera card image byte for byte, outside the
ranges that the card jobs own, and checks that each owned range did change.

  card_ranges.py BEFORE AFTER [OWNED]...

OWNED is one of
  header:K   the header sector of recording slot K (a delete erases it)
  lockmap    the lock map sector (an unlock clears lock bytes)
  repair:K   what a repair of slot K rewrites: its header sector, its index
             (from the sector that holds the index head up to the IQ block)
             and its G-sensor and GPS blocks
Without OWNED the two images must be the same. Both images are sparse: only
their data extents are read. Exit code 0 when every difference lies in an
owned range and every owned range's first part changed; the differing ranges
are printed either way.
"""
import os
import struct
import sys

SECTOR = 512
VOLUME_START = 0x8000000
CLUSTER = 0x8000
CLUSTERS_PER_SLOT = 4096
LOCK_MAP = 0x2000
IQ_BLOCK = 0x7FE8000
GSENSOR_BLOCK = 0x7FF0000
SLOT_SIZE = 0x8000000
MOVIE_SIZE_AT = 504  # the header's movie list size; the index head lies at 500 + it


def read_at(f, at, size):
    f.seek(at)
    return f.read(size)


def data_start(f):
    boot = read_at(f, VOLUME_START, SECTOR)
    reserved = struct.unpack_from("<H", boot, 0x0E)[0]
    fats = boot[0x10]
    fat_size = struct.unpack_from("<I", boot, 0x24)[0]
    return VOLUME_START + (reserved + fats * fat_size) * SECTOR


def slot_start(data, k):
    return data + (3 + CLUSTERS_PER_SLOT * (k - 1) - 2) * CLUSTER


def owned_ranges(spec, f, data):
    """The ranges of one OWNED word; the first one must show a change."""
    kind, _, arg = spec.partition(":")
    if kind == "lockmap":
        return [(data + LOCK_MAP, data + LOCK_MAP + SECTOR)]
    p = slot_start(data, int(arg))
    header = (p, p + SECTOR)
    if kind == "header":
        return [header]
    if kind == "repair":
        movie = struct.unpack_from("<I", read_at(f, p, SECTOR), MOVIE_SIZE_AT)[0]
        index = (p + (500 + movie) // SECTOR * SECTOR, p + IQ_BLOCK)
        return [header, index, (p + GSENSOR_BLOCK, p + SLOT_SIZE)]
    sys.exit(f"card_ranges: cannot use {spec!r}")


def extents(path):
    """The data extents of a sparse file, as (start, end)."""
    out = []
    fd = os.open(path, os.O_RDONLY)
    try:
        size = os.fstat(fd).st_size
        at = 0
        while at < size:
            try:
                start = os.lseek(fd, at, os.SEEK_DATA)
            except OSError:
                break
            end = os.lseek(fd, start, os.SEEK_HOLE)
            out.append((start, end))
            at = end
    finally:
        os.close(fd)
    return out


def merged(ranges):
    out = []
    for start, end in sorted(ranges):
        if out and start <= out[-1][1]:
            out[-1] = (out[-1][0], max(out[-1][1], end))
        else:
            out.append((start, end))
    return out


def differing(before, after):
    """Sector-aligned ranges where the two images differ."""
    diffs = []
    step = 1 << 20
    with open(before, "rb") as a, open(after, "rb") as b:
        for start, end in merged(extents(before) + extents(after)):
            start -= start % SECTOR
            for at in range(start, end, step):
                size = min(step, end - at)
                x, y = read_at(a, at, size), read_at(b, at, size)
                x, y = x.ljust(size, b"\0"), y.ljust(size, b"\0")
                if x == y:
                    continue
                for s in range(0, size, SECTOR):
                    if x[s : s + SECTOR] != y[s : s + SECTOR]:
                        diffs.append((at + s, at + s + SECTOR))
    return merged(diffs)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    before, after, specs = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(after, "rb") as f:
        data = data_start(f)
        owned = [owned_ranges(s, f, data) for s in specs]
    diffs = differing(before, after)
    inside = lambda d, r: r[0] <= d[0] and d[1] <= r[1]
    ok = True
    for d in diffs:
        where = [specs[i] for i, rs in enumerate(owned) if any(inside(d, r) for r in rs)]
        print(f"differs {d[0]:#x}..{d[1]:#x} ({'owned by ' + where[0] if where else 'NOT OWNED'})")
        ok = ok and bool(where)
    for spec, rs in zip(specs, owned):
        if not any(inside(d, rs[0]) for d in diffs):
            print(f"unchanged: {spec} {rs[0][0]:#x}..{rs[0][1]:#x}")
            ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
