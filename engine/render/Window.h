#pragma once
#include <memory>
#include <string>

#include "engine/render/GraphicsDevice.h"

namespace engine {

class World;
class InputSystem;

// A desktop window with an OpenGL ES 3 context (SDL2). Its events feed the input: the mouse
// turns the head, keys and mouse buttons go to the keys, a game controller to the joystick
// axes and buttons, and the window's size is the screen's.
class Window {
public:
    virtual ~Window() = default;
    // Null, with the reason, when there is no display or no context to be had.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& why);
    // Feeds what happened since the last call; false once the window was closed.
    virtual bool PumpEvents(InputSystem& input) = 0;
    // Records the world's frame at the window's size and shows it.
    virtual bool Show(World& world) = 0;
    virtual GraphicsDevice& Device() = 0;
};

}  // namespace engine
