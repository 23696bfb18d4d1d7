/*
 * Parses the bytes of an extended dialog template in one forward pass. The reading functions pull
 * fields from a shared cursor in exactly the stored order, so swapping two reads would shift
 * everything after them. The cursor remembers the first failure and answers zeros from then on,
 * which lets the code read many fields in a row and check once. ReadDialogTemplate returns a
 * layout only if no read failed.
 */
#include "app/dialogs/templates/DialogTemplateReader.h"

#include "app/dialogs/templates/WinStyles.h"

namespace app {

namespace {

// A cursor over the template's bytes; once a read fails it stays failed and
// every later read answers zeros.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    size_t Position() const { return m_pos; }

    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    int16_t I16() { return static_cast<int16_t>(U16()); }

    void Fail(const std::string& what)
    {
        // Only the first failure is kept, since later ones merely follow from it. The position is
        // where the failed read began, as a failing read does not advance.
        if (Ok())
            m_error = what + " at byte " + std::to_string(m_pos);
    }

    // Skips to the next multiple of 4 from the template's start.
    void AlignTo4()
    {
        // Rounds up to a multiple of 4: position 30 gives 33 with its low two bits cleared, 32,
        // while 32 stays 32.
        const size_t aligned = (m_pos + 3) & ~size_t{3};
        if (aligned > m_bytes.size())
            Fail("item past the end");
        else
            m_pos = aligned;
    }

    std::u16string String()
    {
        std::u16string text;
        for (;;) {
            const char16_t c = static_cast<char16_t>(U16());
            // A failed read also answers 0, so the loop ends on truncated input as well as on the
            // terminator.
            if (!Ok() || c == 0)
                return text;
            text.push_back(c);
        }
    }

    TemplateName Name()
    {
        TemplateName name;
        const size_t start = m_pos;
        const uint16_t first = U16();
        if (!Ok() || first == 0)
            return name;
        if (first == 0xFFFF) {
            name.isOrdinal = true;
            // If the ordinal is cut off this is 0, but the cursor has then failed and the whole
            // template is rejected.
            name.ordinal = U16();
            return name;
        }
        // The unit just read was the string's first character, so step back and let String read it
        // again.
        m_pos = start;
        name.text = String();
        return name;
    }

    std::vector<uint8_t> Bytes(size_t n)
    {
        // Comparing with the bytes left, not m_pos + n with the size, cannot overflow; the
        // subtraction cannot wrap because m_pos never passes the end.
        if (!Ok() || n > m_bytes.size() - m_pos) {
            Fail("extra bytes past the end");
            return {};
        }
        std::vector<uint8_t> out(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos),
                                 m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
        m_pos += n;
        return out;
    }

private:
    uint64_t Take(size_t n)
    {
        if (!Ok())
            return 0;
        if (n > m_bytes.size() - m_pos) {
            Fail("truncated");
            return 0;
        }
        uint64_t value = 0;
        // Little-endian, whatever the host's order: bytes 0x34, 0x12 give 0x34 | 0x12 << 8 =
        // 0x1234.
        for (size_t i = 0; i < n; ++i)
            value |= static_cast<uint64_t>(m_bytes[m_pos + i]) << (8 * i);
        m_pos += n;
        return value;
    }

    // A view of the caller's bytes, which must outlive the cursor. What the read methods return is
    // copied out.
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
    std::string m_error;
};

void ReadBox(ByteCursor& in, int16_t& x, int16_t& y, int16_t& cx, int16_t& cy)
{
    // Separate statements fix the order of the reads, which function arguments would not.
    x = in.I16();
    y = in.I16();
    cx = in.I16();
    cy = in.I16();
}

TemplateItem ReadItem(ByteCursor& in)
{
    TemplateItem item;
    // Padding is skipped before an item rather than after it, so the last item needs none behind
    // its extra bytes.
    in.AlignTo4();
    item.helpId = in.U32();
    item.exStyle = in.U32();
    item.style = in.U32();
    ReadBox(in, item.x, item.y, item.cx, item.cy);
    item.id = static_cast<int32_t>(in.U32());
    item.windowClass = in.Name();
    item.title = in.Name();
    const uint16_t extra = in.U16();
    item.extra = in.Bytes(extra);
    return item;
}

}  // namespace

std::optional<TemplateLayout> ReadDialogTemplate(std::span<const uint8_t> bytes, std::string* error)
{
    ByteCursor in(bytes);
    TemplateLayout t;
    const uint16_t version = in.U16();
    const uint16_t signature = in.U16();
    // On a mismatch the reads below answer zeros, so there is no font and the item count is 0, and
    // control falls through to the error return.
    if (in.Ok() && (version != kTemplateVersion || signature != kTemplateSignature))
        in.Fail("not an extended dialog template");
    t.helpId = in.U32();
    t.exStyle = in.U32();
    t.style = in.U32();
    const uint16_t count = in.U16();
    ReadBox(in, t.x, t.y, t.cx, t.cy);
    t.menu = in.Name();
    t.windowClass = in.Name();
    t.title = in.Name();
    // The style decides whether font fields are present at all; reading them without the bit would
    // consume the first item's bytes.
    t.hasFont = (t.style & winstyle::DS_SETFONT) != 0;
    if (t.hasFont) {
        t.font.pointSize = in.I16();
        t.font.weight = in.U16();
        t.font.italic = in.U8();
        t.font.charset = in.U8();
        t.font.face = in.String();
    }
    // Each item takes at least 26 bytes, so the count cannot outrun the bytes
    // by much before a read fails; the vector grows as items are really read.
    for (uint16_t i = 0; i < count && in.Ok(); ++i) {
        TemplateItem item = ReadItem(in);
        // An item cut off halfway is filled up with zeros, so it is dropped.
        if (in.Ok())
            t.items.push_back(std::move(item));
    }
    // The error string is written only on failure; after a success it keeps whatever it held.
    // Bytes left over behind the last item are not an error.
    if (!in.Ok()) {
        if (error)
            *error = in.Error();
        return std::nullopt;
    }
    return t;
}

}  // namespace app
