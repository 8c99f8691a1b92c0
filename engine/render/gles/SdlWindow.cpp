// The desktop window: SDL2 with an OpenGL ES 3 context, feeding its events to the input.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Window.h"
#include "engine/render/gles/GlesRenderer.h"

namespace engine {

namespace {

// Printable keys pass through as their ASCII number, with capitals folded to lower case, so 'A'
// (65) becomes 97. The switch and the ranges below it handle the keys above 127, and whatever they
// miss gives None, which PumpEvents drops.
KeyCode KeyOf(SDL_Keycode k) {
    if (k >= 'A' && k <= 'Z') k = k - 'A' + 'a';
    if (k > 0 && k < 128) return KeyCode(int(k));
    switch (k) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    default: break;
    }
    // SDL numbers F1 to F12 in one run, so the offset carries over: F3 gives KeyCode::F1 + 2.
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + int(k - SDLK_F1));
    // SDL places keypad 0 after keypad 9, not before keypad 1, so it cannot share this range and
    // has its own line below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return KeyCode(int(KeyCode::Keypad1) + int(k - SDLK_KP_1));
    if (k == SDLK_KP_0) return KeyCode::Keypad0;
    return KeyCode::None;
}

// Controller axes and buttons by the joystick numbering the input map uses (the usual pad layout).
int AxisOf(Uint8 a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return 0;
    case SDL_CONTROLLER_AXIS_LEFTY: return 1;
    case SDL_CONTROLLER_AXIS_RIGHTX: return 3;
    case SDL_CONTROLLER_AXIS_RIGHTY: return 4;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return 8;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return 9;
    // PumpEvents ignores a negative axis, so an unmapped one never reaches the input.
    default: return -1;
    }
}

// Gives an offset from KeyCode::JoystickButton0, or -1 for a button without a number here. The
// D-pad is left out because PumpEvents turns it into axes 5 and 6.
int ButtonOf(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_BACK: return 6;
    case SDL_CONTROLLER_BUTTON_START: return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
    default: return -1;
    }
}

// Draws into a window and context it only borrows. SdlWindow owns both and must call Release
// before it deletes the context.
class SdlDevice : public GraphicsDevice {
public:
    SdlDevice(SDL_Window* w, SDL_GLContext c) : window_(w), context_(c) {}
    bool Init(std::string& why) {
        MakeCurrent();
        return renderer_.Init(why);
    }
    // SDL skips a make-current it thinks was done, but the off-screen device (a screenshot)
    // may have made its own context current since.
    void MakeCurrent() {
        // Detaching first resets what SDL remembers as current, so the second call really reaches
        // the driver.
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_MakeCurrent(window_, context_);
    }
    // The renderer's GL objects can only be freed with their context current, hence the switch
    // before the release.
    void Release() {
        MakeCurrent();
        renderer_.Release();
    }
    bool Draw(const RenderFrame& frame) override {
        MakeCurrent();
        // The result and the frame's size are kept for ReadPixels, which has no frame of its own
        // to ask.
        drawn_ = renderer_.Draw(frame, 0, stats_);
        width_ = frame.width;
        height_ = frame.height;
        return drawn_;
    }
    bool ReadPixels(PixelImage& out) override {
        // Until a Draw has succeeded there is no picture to read, and after a failed Draw the
        // previous one no longer counts.
        if (!drawn_) return false;
        MakeCurrent();
        out.width = width_;
        out.height = height_;
        // One element per pixel; glReadPixels writes four bytes (RGBA) for each, with the bottom
        // row first.
        out.pixels.resize(size_t(width_) * size_t(height_));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
        return glGetError() == GL_NO_ERROR;
    }
    void Present() override { SDL_GL_SwapWindow(window_); }
    std::string Describe() const override {
        // glGetString needs a current context. Init has made ours current by the time Open logs
        // this text.
        return fmt::format("SDL {} window, {}", SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?",
                           reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
    gles::GlesRenderer renderer_;
    bool drawn_ = false;
    int width_ = 0, height_ = 0;
};

// Owns the SDL window, the context, the device and the opened controllers. Open must succeed
// before the other methods are used, since they rely on window_ and device_ without checking them.
class SdlWindow : public Window {
public:
    ~SdlWindow() override {
        // The order matters: the renderer frees its GL objects while the context lives, and the
        // context goes before its window. The null checks let this run after an Open that stopped
        // halfway.
        if (device_) device_->Release();
        device_.reset();
        for (auto* c : controllers_) SDL_GameControllerClose(c);
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }

    // On failure it fills `why` and returns at once, leaving what was already made in the members
    // for the destructor to free.
    bool Open(const std::string& title, int width, int height, std::string& why) {
        const char* x = getenv("DISPLAY");
        const char* wl = getenv("WAYLAND_DISPLAY");
        // A variable that is set but empty counts as unset.
        if ((!x || !*x) && (!wl || !*wl)) {
            why = "no display: $DISPLAY and $WAYLAND_DISPLAY are not set";
            return false;
        }
        // Both hints have to be in place before SDL loads its GL driver. They steer it to EGL and
        // an OpenG ES library instead of GLX and desktop GL.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
            why = std::string("no display: ") + SDL_GetError();
            return false;
        }
        // SDL picks the window's pixel format from these attributes, so they must be set before
        // SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            why = std::string("the window cannot open: ") + SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            why = std::string("no OpenGL ES 3 context: ") + SDL_GetError();
            return false;
        }
        // Present then waits for the display's refresh. The result is not checked, so a driver
        // that refuses still gets a window, just without the wait.
        SDL_GL_SetSwapInterval(1);
        device_ = std::make_unique<SdlDevice>(window_, context_);
        // device_ stays set when this fails, so the destructor calls Release on a renderer whose
        // Init did not finish; Release has to cope with that.
        if (!device_->Init(why)) return false;
        // Relative mode hides the pointer and reports motion as steps without stopping at the
        // window's edge, which mouse-look needs.
        SDL_SetRelativeMouseMode(SDL_TRUE);
        Log::Infof("Window: {} x {}, {}; the mouse turns the head, Tab frees it", width, height, device_->Describe());
        return true;
    }

    // Empties SDL's event queue into the input. Once a quit event has come, closed_ stays set and
    // each later call returns false too.
    bool PumpEvents(InputSystem& input) override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        // A size of zero is not passed on, so the input keeps its last usable resolution.
        if (w > 0 && h > 0 && (w != input.ScreenWidth() || h != input.ScreenHeight())) input.SetResolution(w, h, false);
        // Outside mouse-look the pointer shows as the behaviours want it.
        if (!SDL_GetRelativeMouseMode()) SDL_ShowCursor(CursorState::Visible() ? SDL_ENABLE : SDL_DISABLE);
        SDL_Event e;
        bool turned = false;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key sends repeats. Dropping them gives the input one press and one
                // release, and keeps a held Tab from flipping the mouse mode over and over.
                if (e.key.repeat) break;
                // Tab frees the mouse from looking (and takes it back).
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_TAB)
                    SDL_SetRelativeMouseMode(SDL_GetRelativeMouseMode() ? SDL_FALSE : SDL_TRUE);
                // Tab goes on to the input as well, since its keycode is below 128.
                if (KeyCode k = KeyOf(e.key.keysym.sym); k != KeyCode::None) input.SetKey(k, e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (SDL_GetRelativeMouseMode()) {
                    // Each count of motion adds 0.15, so 100 counts to the right turn yaw_ by 15.
                    yaw_ += e.motion.xrel * 0.15f;
                    // The clamp stops the view just short of straight up or down: at 80, another
                    // 100 counts would give 95 and is held at 89.
                    pitch_ = std::clamp(pitch_ + e.motion.yrel * 0.15f, -89.0f, 89.0f);
                    turned = true;
                } else {
                    // SDL counts y from the top, the input from the bottom: with h = 720, y = 0
                    // becomes 719 and y = 719 becomes 0.
                    input.SetMousePosition({float(e.motion.x), float(h - 1 - e.motion.y)});
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // Left is 0 and right is 1; the middle button and any side buttons all share 2.
                int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                input.SetMouseButton(b, down);
                // The left button is also the viewer's trigger, as a tap on the headset is.
                if (b == 0) input.SetTrigger(down);
                break;
            }
            case SDL_MOUSEWHEEL: input.SetScroll({float(e.wheel.x), float(e.wheel.y)}); break;
            // SDL also sends this event for controllers plugged in before the start, so no
            // separate scan is needed. A controller's axis and button events come only once it is
            // open, and the handle is kept for the destructor to close.
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    controllers_.push_back(c);
                    Log::Infof("Window: game controller '{}' connected", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                // The raw range is lopsided: 32767 gives exactly 1, but -32768 gives slightly less
                // than -1, so the low end is cut off.
                if (int a = AxisOf(e.caxis.axis); a >= 0) input.SetJoystickAxis(a, std::max(-1.0f, e.caxis.value / 32767.0f));
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // The D-pad acts as two axes: left is -1 and right 1 on axis 5, up is 1 and down
                // -1 on axis 6, and a release sets the axis back to 0.
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
                    float v = e.type == SDL_CONTROLLERBUTTONDOWN ? (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT ? -1.f : 1.f) : 0.f;
                    input.SetJoystickAxis(5, v);
                } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_UP || e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) {
                    float v = e.type == SDL_CONTROLLERBUTTONDOWN ? (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_UP ? 1.f : -1.f) : 0.f;
                    input.SetJoystickAxis(6, v);
                } else if (int b = ButtonOf(e.cbutton.button); b >= 0) {
                    // Start, for example, has offset 7 and arrives as JoystickButton0 + 7.
                    input.SetKey(KeyCode(int(KeyCode::JoystickButton0) + b), e.type == SDL_CONTROLLERBUTTONDOWN);
                }
                break;
            default: break;
            }
        }
        // All motion of this call is summed first and sent as one rotation. With no mouse-look
        // motion nothing is sent, so the head rotation is left alone.
        if (turned) input.SetHeadRotation(Quaternion::Euler(pitch_, yaw_, 0));
        return !closed_;
    }

    // Records the world at the current drawable size, draws it and swaps. False means nothing was
    // presented, because the window has no area or the draw failed.
    bool Show(World& world) override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (w <= 0 || h <= 0) return false;
        recorder_.Record(world, w, h, frame_);
        if (!device_->Draw(frame_)) return false;
        device_->Present();
        return true;
    }

    GraphicsDevice& Device() override { return *device_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<SdlDevice> device_;
    std::vector<SDL_GameController*> controllers_;
    FrameRecorder recorder_;
    RenderFrame frame_;
    float yaw_ = 0, pitch_ = 0;
    bool closed_ = false;
};

}  // namespace

// A failed Open drops the half-built window here, and its destructor frees whatever had been
// created; `why` holds the reason.
std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& why) {
    auto w = std::make_unique<SdlWindow>();
    if (!w->Open(title, width, height, why)) return nullptr;
    return w;
}

}  // namespace engine
