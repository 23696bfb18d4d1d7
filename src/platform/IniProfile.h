#pragma once
// Initialisation files read and written one key at a time, by the rules of the
// Windows profile functions: "[section]" lines open sections, "key=value" lines
// hold values, names compare case-insensitively (ASCII), names and values are
// trimmed of blanks and a value loses one pair of enclosing quotes. Lines
// starting with ';' are comments. A write changes or adds one line and keeps
// every other byte of the file; the file is never held open.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// ---- INI text ----

// The value of `key` in `section` (the first one found, sections of the same
// name searched in file order); nullopt when there is no such key line.
std::optional<std::string> IniLookup(std::string_view text, std::string_view section, std::string_view key);

// `text` with `key` in `section` set to `value`: the key's line rewritten in
// place, else a line added after the section's last key, else the section
// appended at the end, in the file's own line ending. nullopt when a name cannot
// be stored (empty, outer blanks, a line break or a NUL; a section with ']'; a
// key with '=' or starting with '[' or ';') or the value holds a line break or a NUL.
std::optional<std::string> IniAssign(std::string_view text, std::string_view section, std::string_view key,
                                     std::string_view value);

// The integer of a value as the profile functions read it: leading blanks, a
// sign, then the leading digits (none: 0), wrapping at 32 bits.
int32_t IniInteger(std::string_view value);

// ---- INI files ----

// A file larger than this is taken as unreadable: a few settings take a few
// hundred bytes, and a damaged medium can claim any size.
inline constexpr uint64_t kMaxIniFileBytes = 1u << 20;

// The value of the key in the file, or `fallback` when the file or the key is missing.
std::string GetProfileString(const std::string& file, std::string_view section, std::string_view key,
                             std::string_view fallback);

// IniInteger of the key's value; `fallback` when the file or the key is missing
// or the value is empty.
int32_t GetProfileInt(const std::string& file, std::string_view section, std::string_view key, int32_t fallback);

// Sets one key, creating the file when it does not exist. The new text goes to a
// temporary file in the same folder, which then replaces the file, so a failed
// write leaves the old file whole. False when the names or the value cannot be
// stored, the file exists but cannot be read, or the folder cannot be written.
bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace platform
