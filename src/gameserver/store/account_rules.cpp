#include "gameserver/store/account_rules.h"

#include <cstddef>
#include <string_view>

#include "gameserver/store/store.h"

namespace zarvok::gameserver {

namespace {

// The length of the well-formed UTF-8 sequence at the start of s (shortest
// form, no surrogates, at most U+10FFFF), 0 when there is none.
std::size_t utf8SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto continuation = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!continuation(1) || !continuation(2)) {
            return 0;
        }
        const bool overlong = b0 == 0xE0 && byte(1) < 0xA0;
        const bool surrogate = b0 == 0xED && byte(1) >= 0xA0;
        return overlong || surrogate ? 0 : 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) {
            return 0;
        }
        const bool overlong = b0 == 0xF0 && byte(1) < 0x90;
        const bool beyondUnicode = b0 == 0xF4 && byte(1) >= 0x90;
        return overlong || beyondUnicode ? 0 : 4;
    }
    return 0;
}

// C0 controls, DEL, and the C1 controls U+0080..U+009F.
bool isControl(std::string_view sequence) {
    const auto b0 = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) {
        return b0 < 0x20 || b0 == 0x7F;
    }
    return sequence.size() == 2 && b0 == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

// The refusal of a text that is not UTF-8 or holds a control character;
// `what` names it for the user ("The name", "The mail address").
std::optional<std::string> textRefusal(std::string_view text, const std::string& what) {
    bool control = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8SequenceLength(text.substr(i));
        if (n == 0) {
            return what + " is not valid UTF-8.";
        }
        control = control || isControl(text.substr(i, n));
        i += n;
    }
    if (control) {
        return what + " has control characters.";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> NameRefusal(const std::string& name) {
    if (name.empty()) {
        return "The name is empty.";
    }
    if (name.size() > kMaxNameBytes) {
        return "The name is longer than " + std::to_string(kMaxNameBytes) + " bytes.";
    }
    return textRefusal(name, "The name");
}

std::optional<std::string> PasswordRefusal(const std::string& password) {
    if (password.size() < kMinPasswordBytes) {
        return "The password is too short.";
    }
    if (password.size() > kMaxPasswordBytes) {
        return "The password is longer than " + std::to_string(kMaxPasswordBytes) + " bytes.";
    }
    return std::nullopt;
}

std::optional<std::string> MailRefusal(const std::string& mail) {
    if (mail.size() > kMaxMailBytes) {
        return "The mail address is longer than " + std::to_string(kMaxMailBytes) + " bytes.";
    }
    return textRefusal(mail, "The mail address");
}

}  // namespace zarvok::gameserver
