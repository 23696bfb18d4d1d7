/*
 * Turns a dialog table into bytes in two steps: LayoutOf resolves the table into a TemplateLayout,
 * with UTF-16 texts, control classes and a font flag that matches the style, and
 * WriteDialogTemplate serialises that layout. The order of the writes in the second step is the
 * format itself, so no two of them may be swapped. ByteSink collects the bytes and settles byte
 * order, string endings and padding. Nothing is kept between calls.
 */
#include "app/dialogs/templates/DialogTemplateWriter.h"

#include <string_view>

#include "app/dialogs/templates/ControlClasses.h"
#include "app/dialogs/templates/WinStyles.h"

namespace app {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// UTF-8 table texts as UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf16(std::string_view text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 9;
        // The last byte of the sequence must still lie inside the text, so a sequence cut off at
        // the end is not read past it.
        bool whole = i + extra < text.size();
        for (size_t k = 1; whole && k <= extra; ++k)
            whole = IsContinuation(text[i + k]);
        if (!whole) {
            out.push_back(u'\uFFFD');
            // Just one byte is skipped, so the bytes after a bad lead are looked at again: E2
            // followed by "A" gives U+FFFD and then "A".
            ++i;
            continue;
        }
        // The shifted mask keeps the payload bits of the lead. For C3 A9, extra is 1 and the mask
        // 0x1F, so cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += extra + 1;
        // Above the 16-bit range a surrogate pair is needed: U+1F600 leaves 0xF600, which splits
        // into D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

TemplateName TextName(const char* text)
{
    TemplateName name;
    if (text)
        name.text = Utf16(text);
    return name;
}

TemplateName ClassName(const ControlClass& c)
{
    TemplateName name;
    // Ordinal 0 means that the class has no predefined number and goes by its name.
    if (c.ordinal) {
        name.isOrdinal = true;
        name.ordinal = c.ordinal;
    } else {
        name = TextName(c.name);
    }
    return name;
}

// Growing byte buffer that writes the low byte first whatever the host's byte order: U16(0x1234)
// appends 34 12.
class ByteSink {
public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void String(const std::u16string& s)
    {
        for (char16_t c : s)
            U16(c);
        U16(0);
    }
    void Name(const TemplateName& n)
    {
        // The leading word 0xFFFF tells an ordinal from a text: the button class 0x0080 becomes FF
        // FF 80 00, while an empty text is just its zero terminator.
        if (n.isOrdinal) {
            U16(0xFFFF);
            U16(n.ordinal);
        } else {
            String(n.text);
        }
    }
    void Box(int16_t x, int16_t y, int16_t cx, int16_t cy)
    {
        I16(x);
        I16(y);
        I16(cx);
        I16(cy);
    }
    void AlignTo4()
    {
        // Alignment counts from the start of the buffer, which is also the start of the template;
        // 30 bytes get two zeros, 32 get none.
        while (m_bytes.size() % 4)
            U8(0);
    }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace

TemplateLayout LayoutOf(const DialogTemplate& table)
{
    // Help ids, menu and window class have no counterpart in the table and keep their defaults.
    TemplateLayout t;
    t.style = table.style;
    t.exStyle = table.exStyle;
    t.x = table.x;
    t.y = table.y;
    t.cx = table.cx;
    t.cy = table.cy;
    t.title = TextName(table.title);
    // A point size of 0 stands for "no font".
    t.hasFont = table.font.pointSize != 0;
    if (t.hasFont) {
        t.style |= winstyle::DS_SETFONT;
        t.font = {table.font.pointSize, table.font.weight, table.font.italic, table.font.charset,
                  Utf16(table.font.face ? table.font.face : "")};
    } else {
        // Cleared even if the table sets it: a reader that sees the bit expects font fields, and
        // none are written without hasFont.
        t.style &= ~winstyle::DS_SETFONT;
    }
    for (const DialogItem& item : table.items) {
        const ControlClass c = ClassOf(item);
        TemplateItem out;
        out.exStyle = c.exStyle;
        out.style = c.style;
        out.x = item.x;
        out.y = item.y;
        out.cx = item.cx;
        out.cy = item.cy;
        out.id = item.id;
        out.windowClass = ClassName(c);
        out.title = TextName(item.text);
        t.items.push_back(std::move(out));
    }
    return t;
}

std::vector<uint8_t> WriteDialogTemplate(const TemplateLayout& layout)
{
    ByteSink out;
    out.U16(kTemplateVersion);
    out.U16(kTemplateSignature);
    out.U32(layout.helpId);
    out.U32(layout.exStyle);
    out.U32(layout.style);
    out.U16(static_cast<uint16_t>(layout.items.size()));
    out.Box(layout.x, layout.y, layout.cx, layout.cy);
    out.Name(layout.menu);
    out.Name(layout.windowClass);
    out.Name(layout.title);
    if (layout.hasFont) {
        out.I16(layout.font.pointSize);
        out.U16(layout.font.weight);
        out.U8(layout.font.italic);
        out.U8(layout.font.charset);
        out.String(layout.font.face);
    }
    for (const TemplateItem& item : layout.items) {
        // Padding goes in front of an item, the first one included, because names and extra bytes
        // can end at any offset. Nothing is padded after the last item.
        out.AlignTo4();
        out.U32(item.helpId);
        out.U32(item.exStyle);
        out.U32(item.style);
        out.Box(item.x, item.y, item.cx, item.cy);
        out.U32(static_cast<uint32_t>(item.id));
        out.Name(item.windowClass);
        out.Name(item.title);
        // The count covers the extra bytes alone, not itself; an item without any still writes a
        // zero word.
        out.U16(static_cast<uint16_t>(item.extra.size()));
        for (uint8_t b : item.extra)
            out.U8(b);
    }
    return out.Take();
}

}  // namespace app
