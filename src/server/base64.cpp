/*
 * Encodes bytes as standard padded base64 and decodes it back, using a 256-entry reverse table
 * built at compile time from the alphabet. The decoder first counts the characters that are not
 * line breaks and refuses any count that is not a multiple of four before doing other work. It
 * then decodes each four-character quantum into up to three bytes, reading '=' as padding only in
 * the last quantum.
 */
#include "server/base64.h"

#include <array>
#include <cstdint>

namespace zarvok::server {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

// Gives each byte value its index in kAlphabet and every other byte kNotInAlphabet. '=' is one of
// those others, so padding is accepted only where Base64Decode skips the lookup.
constexpr std::array<int, 256> decodeTable() {
    std::array<int, 256> t{};
    t.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); i++) {
        t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return t;
}

constexpr std::array<int, 256> kDecode = decodeTable();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Four characters are written per started group of three bytes: 5 bytes reserve (5+2)/3*4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    // A tail of 1 byte gives two characters and "==", and a tail of 2 bytes gives three characters
    // and "=".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    std::size_t count = 0;
    for (char c : text) {
        count += isBreak(c) ? 0 : 1;
    }
    if (count % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(count / 4 * 3);
    std::array<char, 4> quantum{};
    std::size_t seen = 0;
    for (char c : text) {
        if (isBreak(c)) continue;
        quantum[seen % 4] = c;
        if (++seen % 4 != 0) continue;
        // Padding only at the end of the last quantum: "xx==" or "xxx=".
        int padding = 0;
        if (seen == count && quantum[3] == '=') padding = quantum[2] == '=' ? 2 : 1;
        uint32_t v = 0;
        for (int k = 0; k < 4; k++) {
            // Padded positions add zero bits and skip the lookup, and the spare low bits are
            // dropped. For example, "QQ==" gives v = 0x410000 and the single byte 0x41; an '='
            // that is not padding reaches the table and is refused.
            const int d = k < 4 - padding ? kDecode[static_cast<unsigned char>(quantum[k])] : 0;
            if (d == kNotInAlphabet) {
                return std::nullopt;
            }
            v = v << 6 | static_cast<uint32_t>(d);
        }
        out += static_cast<char>(v >> 16 & 0xFF);
        if (padding < 2) out += static_cast<char>(v >> 8 & 0xFF);
        if (padding < 1) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

}  // namespace zarvok::server
