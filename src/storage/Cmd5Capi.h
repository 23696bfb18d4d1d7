#pragma once
// The MD5 digest that the card stores for its password.
#include <string>

class Cmd5Capi {
public:
    virtual ~Cmd5Capi() = default;

    // MD5 over `text` encoded as UTF-8, as 32 lower-case hexadecimal characters
    // (ASCII text hashes as the camera expects). When the digest cannot be computed
    // it answers one of the texts "Error creating hash", "Error hashing data" or
    // "Error getting hash param" instead.
    const std::string& Digest(const std::u16string& text);

private:
    std::string m_result;
};

// `text` as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);
