#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vindle/game.h"
#include "vindle/tree.h"
#include "vindlew/button.h"
#include "vindlew/fonter.h"

namespace zarvok::vindlew {

class TextFieldGroup;

// One line of printable ASCII typed by the user; see TextFieldGroup.
class TextField : public vindle::LeafInterface {
public:
    TextField(std::string text, std::shared_ptr<Fonter> fonter, std::string defaultText, bool password,
              vindle::Bopt b, std::weak_ptr<TextFieldGroup> group, int index)
        : Text(std::move(text)), fonter(std::move(fonter)), defaultText(std::move(defaultText)), password(password),
          bopt(std::move(b)), group(std::move(group)), index(index) {}

    void Draw(vindle::Image& dst) override;
    vindle::Opt Layout(int w, int h) override { return bopt.Layout(w, h); }
    void Update(const vindle::Input& in) override;
    bool IsActive() const;
    // What Draw writes: the text (one "*" per byte for a password), with a caret while active.
    std::string Shown() const;

    std::string Text;
    std::shared_ptr<Fonter> fonter;
    std::string defaultText;  // placeholder
    bool password;
    vindle::Bopt bopt;
    std::weak_ptr<TextFieldGroup> group;
    int index;
    bool isMouseAbove = false;
};

// The fields of one form: at most one takes typing, Tab moves on, Enter
// presses the form's button.
class TextFieldGroup : public std::enable_shared_from_this<TextFieldGroup> {
public:
    TextFieldGroup(vindle::VindleController vc, std::shared_ptr<Button> enterButton);

    // Appends a field with the next index; the caller adds it to a layout.
    std::shared_ptr<TextField> AddField(std::string text, std::shared_ptr<Fonter> fonter, std::string defaultText,
                                        bool password, vindle::Bopt bopt);
    // Once per tick, after the tree's update.
    void Update();

    std::vector<std::shared_ptr<TextField>> fields;
    int active = -1;
    vindle::VindleController vindleCon;
    std::shared_ptr<Button> enterButton;
};

// Throws ProgrammingError "no enter button" without one.
std::shared_ptr<TextFieldGroup> NewTextFieldGroup(vindle::VindleController vc, std::shared_ptr<Button> enterButton);

// Keeps only the characters 32 to 126.
std::string PrintableASCII(std::u32string_view s);

}  // namespace zarvok::vindlew
