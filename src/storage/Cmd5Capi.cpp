/*
 * Turns UTF-16 text into UTF-8 and hashes those bytes with OpenSSL's MD5. Digest converts the
 * text, runs init, update and final in turn, and leaves either the hexadecimal digest or an error
 * text in m_result. Callers get a reference to that member, so the next Digest on the same object
 * replaces what they see.
 */
#include "storage/Cmd5Capi.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            // Each half of a pair carries 10 bits of the value above 0x10000: D83D DE00 gives
            // 0x10000 + 0xF400 + 0x200 = U+1F600.
            AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            // The low half is used up here; otherwise the next turn would take it for an unpaired
            // one and add U+FFFD.
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

const std::string& Cmd5Capi::Digest(const std::u16string& text)
{
    const std::string bytes = Utf16ToUtf8(text);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
        m_result = "Error creating hash";
    } else if (EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) {
        m_result = "Error hashing data";
    } else if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1 || length != 16) {
        m_result = "Error getting hash param";
    } else {
        m_result.clear();
        // Two digits and the terminator that snprintf adds.
        char hex[3];
        for (unsigned int i = 0; i < length; ++i) {
            std::snprintf(hex, sizeof hex, "%02x", digest[i]);
            m_result += hex;
        }
    }
    return m_result;
}
