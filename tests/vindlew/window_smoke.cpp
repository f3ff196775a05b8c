// Opens a real window, shows a few widgets for a handful of ticks, saves the
// frame as a PNG and checks what it shows. Run under a virtual X server.

#include <cstdio>
#include <string>

#include "platform/headless.h"
#include "platform/image.h"
#include "vindle/game.h"
#include "vindle/load.h"
#include "vindlew/button.h"
#include "vindlew/gray.h"
#include "vindlew/text.h"
#include "vindlew/textfield.h"
#include "window_smoke_fonts.h"

using namespace zarvok;

namespace {

constexpr platform::Color Panel{70, 110, 190, 255};

// Builds a Bopt whose box is fractions of the parent's size; with an 800 × 450 window, 0.05 wide
// becomes 40 pixels and 0.08 tall becomes 36.
vindle::Bopt At(double fx, double fy, double fw, double fh, vindle::Anchor a = vindle::LT, int border = 0,
                std::optional<platform::Color> fill = std::nullopt) {
    return vindle::NewBopt(
        [=](int w, int h) {
            return vindle::GeomBox{static_cast<int>(fx * w), static_cast<int>(fy * h), static_cast<int>(fw * w),
                                   static_cast<int>(fh * h)};
        },
        a, border, fill, true);
}

// Builds a bordered panel holding a title, a name field, a password field and two buttons. It also
// adds a wrapping note below the panel and updates the field group each tick.
class Screen : public vindle::ControllerInterface {
public:
    std::shared_ptr<vindle::Root> Init(vindle::VindleController vc) override {
        auto font = vindle::LoadFont(resources::window_smoke_fonts(), "fonts/dejavu_sans_mono_1.ttf");
        auto bold = vindle::LoadFont(resources::window_smoke_fonts(), "fonts/dejavu_sans_mono_2.ttf");
        auto root = vindle::NewRoot(platform::White);
        auto panel = vindle::NewLayout(At(0.05, 0.08, 0.9, 0.72, vindle::LT, 3, Panel));
        auto title = vindlew::NewText("Zarvok", vindlew::NewFonter(bold, vindlew::HeightScaler(0.8)), vindle::MM, 0, 0,
                                      platform::White, At(0.5, 0.1, 0.8, 0.15, vindle::MM));
        auto ok = vindlew::NewTextButton("Play", vindlew::NewFonter(font, vindlew::HeightScaler(0.6)), [] {},
                                         At(0.05, 0.75, 0.4, 0.18, vindle::LT, 2, platform::White));
        auto off = vindlew::NewTextButton("Quit", vindlew::NewFonter(font, vindlew::HeightScaler(0.6)), [] {},
                                          At(0.55, 0.75, 0.4, 0.18, vindle::LT, 2, platform::White));
        // The second button is deactivated, so the screenshot includes the deactivated look.
        off->SetActived(false);
        group = vindlew::NewTextFieldGroup(vc, ok);
        auto fonter = vindlew::NewFonter(font, vindlew::HeightScaler(0.6));
        auto name = group->AddField("player one", fonter, "name", false, At(0.05, 0.25, 0.9, 0.15, vindle::LT, 0,
                                                                              platform::White));
        auto pass = group->AddField("hunter", fonter, "password", true, At(0.05, 0.45, 0.9, 0.15, vindle::LT, 0,
                                                                              platform::White));
        auto note = vindlew::NewDynamicText(font, 0.04, 0.3, At(0.05, 0.83, 0.9, 0.1, vindle::LT, 0, vindlew::Grey1));
        // Long enough to wrap within 0.9 × 800 pixels.
        note->Text = "A wrapped note under the panel that is long enough to need a second line.";
        panel->AddLeaf(title);
        panel->AddLeaf(name);
        panel->AddLeaf(pass);
        panel->AddLeaf(ok);
        panel->AddLeaf(off);
        root->AddLayout(panel);
        root->AddLeaf(note);
        return root;
    }
    std::shared_ptr<vindle::Root> Update() override {
        group->Update();
        return nullptr;
    }
    std::shared_ptr<vindlew::TextFieldGroup> group;
};

int Fail(const std::string& why) {
    std::fprintf(stderr, "window smoke: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the screenshot path.
    if (argc != 2) return Fail("usage: zarvok-window-smoke <screenshot.png>");
    const std::string path = argv[1];
    // Removes any older screenshot, so a file left from an earlier run cannot pass the checks.
    std::remove(path.c_str());
    {
        // The screen and game are destroyed at the end of this block, before the file is read
        // back.
        Screen screen;
        vindle::Game game(screen, nullptr);
        platform::WindowOptions o;
        o.Title = "Zarvok";
        o.Width = 800;
        o.Height = 450;
        o.ScreenshotPath = path;
        // The window writes the screenshot at tick 20.
        o.ScreenshotAtTick = 20;
        // RunGame returns an error message on failure and nothing on success.
        if (auto err = platform::RunGame(game, o)) return Fail(*err);
    }
    // Read the picture back and check a few places.
    platform::Headless check(8, 8);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Fail("no screenshot at " + path);
    std::vector<std::uint8_t> bytes;
    // Reads the whole file byte by byte for the PNG decoder.
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    platform::Image shot = platform::Image::DecodePNG(bytes);
    if (shot.Width() != 800 || shot.Height() != 450)
        return Fail("screenshot is " + std::to_string(shot.Width()) + "x" + std::to_string(shot.Height()));
    // The panel's top-left corner is at (40, 36).
    const int x1 = static_cast<int>(0.05 * 800), y1 = static_cast<int>(0.08 * 450);
    // (41, 37) lies inside the panel's 3-pixel border.
    if (shot.At(x1 + 1, y1 + 1) != platform::Black) return Fail("panel border missing");
    // (50, 96) is past the border, inside the panel's fill.
    if (shot.At(x1 + 10, y1 + 60) != Panel) return Fail("panel fill missing");
    // (790, 440) lies right of the panel and note, which end at x 760, and below the note, which
    // ends near y 418.
    if (shot.At(790, 440) != platform::White) return Fail("background missing");
    std::printf("window smoke: screenshot %s\n", path.c_str());
    return 0;
}
