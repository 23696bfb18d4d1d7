/*
 * Pins the MD5 digests of UTF-16 text to known lower-case hex values, and checks the conversion to
 * UTF-8 on its own, with one character for each length from one to four bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "storage/Cmd5Capi.h"

namespace {

struct DigestCase {
    const char* name;
    std::u16string text;
    const char* digest;  // md5sum of the text's UTF-8 bytes
};

TEST(Cmd5Capi, DigestIsTheMd5OfTheUtf8TextInLowerCaseHex)
{
    const DigestCase cases[] = {
        {"empty", u"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"ascii", u"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"latin", u"pässwörd", "12841e4ba5e37d2fbfc78458c6714ade"},
        {"surrogate pair", u"\U0001F511key", "db8db5bcb4a61da8e45a18eecc90b911"},
        {"unpaired surrogate", std::u16string{char16_t(0xD800), u'x'}, "e240e5e976deb550ea69ec12f01d19ea"},
    };
    Cmd5Capi md5;
    for (const DigestCase& c : cases)
        EXPECT_EQ(md5.Digest(c.text), c.digest) << c.name;
}

TEST(Cmd5Capi, Utf8EncodingCoversEveryLength)
{
    EXPECT_EQ(Utf16ToUtf8(u"A\u00E9\u20AC\U00010348"), "A\xC3\xA9\xE2\x82\xAC\xF0\x90\x8D\x88");
    // A low surrogate with no high one before it becomes U+FFFD, encoded as EF BF BD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00)}), "\xEF\xBF\xBD");
}

}  // namespace
