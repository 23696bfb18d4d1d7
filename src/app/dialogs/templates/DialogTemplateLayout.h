#pragma once
// A dialog template in the platform's extended layout, as read back from its
// bytes: header, optional font, then the items, each aligned to 4 bytes.
//
//   header   u16 version (1), u16 signature (0xFFFF), u32 help id, u32 extended
//            style, u32 style, u16 item count, i16 x, y, width, height,
//            menu, class, title (each a name field, below)
//   font     only with DS_SETFONT in the style: i16 point size, u16 weight,
//            u8 italic, u8 character set, face name (zero-terminated UTF-16)
//   item     (4-byte aligned) u32 help id, u32 extended style, u32 style,
//            i16 x, y, width, height, i32 control id, class, title,
//            u16 count of extra bytes followed by them
//
// A name field is 0x0000 (none), 0xFFFF and a 16-bit ordinal, or a
// zero-terminated UTF-16 string.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

inline constexpr uint16_t kTemplateVersion = 1;
inline constexpr uint16_t kTemplateSignature = 0xFFFF;

struct TemplateName {
    bool isOrdinal = false;
    uint16_t ordinal = 0;
    std::u16string text;  // empty and not an ordinal: the field is absent

    bool Empty() const { return !isOrdinal && text.empty(); }
    bool operator==(const TemplateName&) const = default;
};

struct TemplateFont {
    int16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    uint8_t charset = 0;
    std::u16string face;
    bool operator==(const TemplateFont&) const = default;
};

struct TemplateItem {
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    int32_t id = 0;
    TemplateName windowClass;
    TemplateName title;
    std::vector<uint8_t> extra;
    bool operator==(const TemplateItem&) const = default;
};

struct TemplateLayout {
    uint32_t helpId = 0;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    TemplateName windowClass;
    TemplateName title;
    bool hasFont = false;  // the style's DS_SETFONT bit
    TemplateFont font;     // meaningful only with hasFont
    std::vector<TemplateItem> items;
    bool operator==(const TemplateLayout&) const = default;
};

}  // namespace app
