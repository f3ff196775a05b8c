/*
 * Handles typing into the fields of one form. Each TextField compares the tree's focus with its
 * group's active index. When it gains focus it opens the keyboard with its current text and takes
 * the index, and when it loses focus it gives the index up. TextFieldGroup::Update then feeds the
 * one active field: printable typed characters, Backspace, Tab to focus the next field, and
 * keyboard messages that replace the text or close it. Enter runs the enter button's click.
 */
#include "vindlew/textfield.h"

#include "platform/color.h"
#include "utils/errors.h"
#include "vindlew/gray.h"

namespace zarvok::vindlew {

bool TextField::IsActive() const {
    auto g = group.lock();
    return g && g->active == index;
}

void TextField::Update(const vindle::Input& in) {
    isMouseAbove = in.IsMouseAbove();
    auto g = group.lock();
    if (!g) return;
    const bool focused = in.IsFocused();
    // Gaining focus takes the active slot from any other field. Losing focus frees the slot only
    // if this field still holds it.
    if (g->active != index && focused) {
        g->vindleCon.OpenKeyboard(Text, password);
        g->active = index;
    } else if (g->active == index && !focused) {
        g->active = -1;
    }
}

std::string TextField::Shown() const {
    // Stars count bytes, so a multi-byte text shows more stars than characters.
    std::string shown = password ? std::string(Text.size(), '*') : Text;
    if (IsActive()) shown += "|";
    return shown;
}

void TextField::Draw(vindle::Image& dst) {
    fonter->Update(dst.Width(), dst.Height());
    const std::string shown = Shown();
    if (IsActive()) {
        dst.Fill(Grey2);
    } else if (isMouseAbove) {
        dst.Fill(Grey1);
    }
    if (!shown.empty())
        fonter->Text(dst, shown, 0, dst.Height() / 2, vindle::LM, 0, 0, platform::Black);
    else
        fonter->Text(dst, defaultText, 0, dst.Height() / 2, vindle::LM, 0, 0, Grey2);
}

std::string PrintableASCII(std::u32string_view s) {
    std::string out;
    for (char32_t c : s)
        if (c >= 32 && c <= 126) out += static_cast<char>(c);
    return out;
}

namespace {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        // Anything that is not plain ASCII is dropped anyway, so only its
        // length matters here.
        out.push_back(len == 1 ? b : 0xFFFD);
        i += std::min(len, s.size() - i);
    }
    return out;
}

}  // namespace

TextFieldGroup::TextFieldGroup(vindle::VindleController vc, std::shared_ptr<Button> enter)
    : vindleCon(vc), enterButton(std::move(enter)) {}

std::shared_ptr<TextFieldGroup> NewTextFieldGroup(vindle::VindleController vc, std::shared_ptr<Button> enterButton) {
    if (!enterButton) throw ProgrammingError("no enter button");
    return std::make_shared<TextFieldGroup>(vc, std::move(enterButton));
}

std::shared_ptr<TextField> TextFieldGroup::AddField(std::string text, std::shared_ptr<Fonter> fonter,
                                                    std::string defaultText, bool password, vindle::Bopt bopt) {
    // The index is the field's position in fields, which is how active refers to it.
    auto f = std::make_shared<TextField>(std::move(text), std::move(fonter), std::move(defaultText), password,
                                         std::move(bopt), weak_from_this(), static_cast<int>(fields.size()));
    fields.push_back(f);
    return f;
}

void TextFieldGroup::Update() {
    const platform::InputState& keys = vindleCon.Keys();
    // Enter returns before any typing is taken, so characters typed in the same tick are dropped.
    // The click runs only when the button is activated and has a handler.
    if (keys.IsKeyJustPressed(platform::Key::Enter)) {
        if (enterButton->Activated() && enterButton->clicked) enterButton->clicked();
        return;
    }
    if (active < 0 || active >= static_cast<int>(fields.size())) return;
    TextField& field = *fields[static_cast<std::size_t>(active)];
    // Typed characters are added before Tab is handled, so they are kept even when focus moves on.
    field.Text += PrintableASCII(keys.InputChars());
    if (keys.IsKeyJustPressed(platform::Key::Tab)) {
        // Tab focuses the next field and wraps, so with three fields active 2 moves to 0. The
        // fields' own Update moves the active index afterwards.
        vindleCon.SetFocused(fields[static_cast<std::size_t>(active + 1) % fields.size()].get());
        return;
    }
    // Removes the last byte, which is one character for the printable ASCII typed here.
    if (keys.IsKeyJustPressed(platform::Key::Backspace) && !field.Text.empty()) field.Text.pop_back();
    const auto [text, kind] = vindleCon.IncomingMsg();
    if (kind == vindle::KeyboardMsg::Text) {
        // A text message replaces the whole field. Dropping focus lets the field's next Update
        // clear active.
        field.Text = PrintableASCII(DecodeUtf8(text));
        vindleCon.SetFocused(nullptr);
    } else if (kind == vindle::KeyboardMsg::Closed) {
        vindleCon.SetFocused(nullptr);
    }
}

}  // namespace zarvok::vindlew
