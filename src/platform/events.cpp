/*
 * Turns one SDL event into calls on InputState and maps each position into logical-screen pixels
 * along the way. Mouse coordinates are already window points and go straight through toLogical.
 * Finger coordinates arrive as fractions of the window, so they are first multiplied by windowW
 * and windowH. Mouse events that SDL makes from touches are dropped, so each touch reaches the
 * input state once, as finger events. Only SDL_QUIT returns true; every other event, handled or
 * ignored, returns false.
 */
#include "platform/display_internal.h"

namespace zarvok::platform {

bool FeedEvent(const SDL_Event& e, InputState& in, const PointMapper& toLogical, double windowW, double windowH) {
    // A finger at fraction (0.5, 0.25) of an 800 x 600 window becomes point (400, 150) before
    // toLogical maps it.
    auto finger = [&](const SDL_TouchFingerEvent& f) { return toLogical(f.x * windowW, f.y * windowH); };
    switch (e.type) {
        case SDL_QUIT:
            return true;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as their own events
            auto [x, y] = toLogical(e.motion.x, e.motion.y);
            in.OnCursor(x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button counts. Its down or up event first moves the cursor to the
            // click position, so the button change applies where the click happened.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            {
                auto [x, y] = toLogical(e.button.x, e.button.y);
                in.OnCursor(x, y);
                in.OnButton(e.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case SDL_FINGERDOWN: {
            auto [x, y] = finger(e.tfinger);
            in.OnFingerDown(e.tfinger.fingerId, x, y);
            break;
        }
        case SDL_FINGERMOTION: {
            auto [x, y] = finger(e.tfinger);
            in.OnFingerMove(e.tfinger.fingerId, x, y);
            break;
        }
        case SDL_FINGERUP: {
            auto [x, y] = finger(e.tfinger);
            in.OnFingerUp(e.tfinger.fingerId, x, y);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Negating preciseY on flipped devices gives both kinds of wheel the same sign for the
            // same physical turn; preciseY also keeps fractional scroll steps.
            in.OnWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
            break;
        case SDL_TEXTINPUT:
            in.OnText(e.text.text);
            break;
        case SDL_KEYDOWN:
            // Auto-repeats are skipped, so holding a key gives one OnKey. Keys other than these
            // six are dropped, and typed characters arrive separately as SDL_TEXTINPUT.
            if (e.key.repeat) break;
            switch (e.key.keysym.sym) {
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    in.OnKey(Key::Enter);
                    break;
                case SDLK_TAB:
                    in.OnKey(Key::Tab);
                    break;
                case SDLK_BACKSPACE:
                    in.OnKey(Key::Backspace);
                    break;
                case SDLK_ESCAPE:
                    in.OnKey(Key::Escape);
                    break;
                case SDLK_LEFT:
                    in.OnKey(Key::Left);
                    break;
                case SDLK_RIGHT:
                    in.OnKey(Key::Right);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace zarvok::platform
