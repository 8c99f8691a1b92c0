#pragma once
// The immediate-mode GUI: behaviours' OnGUI hooks call these functions every frame in the GUI
// pass. Rectangles are in pixels from the top left of the screen, y down. Nothing is drawn:
// every call of a pass is recorded, and the last finished pass can be read back.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"  // TextAnchor, FontStyle
#include "engine/render/Texture.h"

namespace engine {

struct GUIStyleState {
    Color textColor = Color::White();
    std::shared_ptr<Texture> background;
    RECORD(GUIStyleState) { c.FIELD(textColor).FIELD(background); }
};

class GUIStyle {
public:
    GUIStyle() = default;
    explicit GUIStyle(std::string n) : name(std::move(n)) {}
    std::string name;
    GUIStyleState normal, hover, active;
    int fontSize = 0;  // 0: the skin's font size
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
    // The skin's own styles draw their dark panel; another style draws one only with a
    // background texture, so a style made in scene data shows its text alone.
    bool skinPanel = false;
    // Scene data writes a style as {"fontSize": 18, "normal": {"textColor": [0, 0, 0, 1]}, ...}.
    RECORD(GUIStyle) {
        c.FIELD(name)
            .FIELD(normal)
            .FIELD(hover)
            .FIELD(active)
            .FIELD(fontSize)
            .FIELD(fontStyle)
            .FIELD(alignment)
            .FIELD(wordWrap)
            .FIELD(richText);
    }
};

struct GUISkin {
    GUISkin();
    std::string font = "Arial";
    GUIStyle box, label, button, textField, textArea;
};

enum class GuiKind { Box, Label, Button, TextArea, TextField, Texture };
enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

// One call of a GUI pass.
struct GuiElement {
    GuiKind kind = GuiKind::Label;
    Rect rect;
    std::string text;     // as given, UTF-8
    std::string texture;  // the texture's name, for texture calls
    int depth = 0;        // GUI::depth at the call: lower is in front
    Color color = Color::White();
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool background = false;  // its style draws a panel behind it
    bool clicked = false;  // a button that returned true
};

namespace GUI {
// Set from OnGUI; reset to their defaults at the start of every pass.
extern int depth;
extern Color color;
extern Color backgroundColor;
extern Color contentColor;
extern bool enabled;  // when false, buttons do not click
extern GUISkin skin;

void Box(const Rect& r, std::string_view text);
void Box(const Rect& r, std::string_view text, const GUIStyle& style);
void Label(const Rect& r, std::string_view text);
void Label(const Rect& r, std::string_view text, const GUIStyle& style);
void Label(const Rect& r, const std::shared_ptr<Texture>& image);
// True in the pass where the primary pointer is released inside the rectangle after going down
// inside it, or where a queued click names this label.
bool Button(const Rect& r, std::string_view text);
bool Button(const Rect& r, std::string_view text, const GUIStyle& style);
bool Button(const Rect& r, const std::shared_ptr<Texture>& image);
// Headless: nothing types into them, so the text comes back as given (cut to maxLength).
std::string TextArea(const Rect& r, std::string_view text, int maxLength = -1);
std::string TextArea(const Rect& r, std::string_view text, const GUIStyle& style);
std::string TextField(const Rect& r, std::string_view text, int maxLength = -1);
void DrawTexture(const Rect& r, const std::shared_ptr<Texture>& image, ScaleMode mode = ScaleMode::StretchToFill,
                 bool alphaBlend = true, float imageAspect = 0);

// The calls of the current world's last finished pass.
const std::vector<GuiElement>& Elements();
const char* KindName(GuiKind k);
// Control characters, quotes, backslashes and bytes that are not UTF-8 escaped; other
// characters kept as they are.
std::string Printable(std::string_view text);
bool IsValidUtf8(std::string_view text);
}  // namespace GUI

// Runs the OnGUI hooks in the GUI phase and keeps what they drew.
class GuiSystem : public Subsystem {
public:
    void OnAttach(World& w) override { world_ = &w; }
    void Gui() override;
    const std::vector<GuiElement>& Elements() const { return last_; }
    bool InPass() const { return inPass_; }

    // The next pass clicks the first button with this label; a pass without one logs a line
    // unless told not to (the caller reports it itself).
    void QueueClick(std::string label, bool reportMissing = true);
    enum class QueuedClick { None, Pending, Clicked, NotFound };
    QueuedClick QueuedClickState() const { return queuedState_; }

    // Used by the GUI functions.
    GuiElement* Record(GuiKind kind, const Rect& r, std::string_view text, const char* fn);
    bool Clicked(const Rect& r, std::string_view label);

private:
    World* world_ = nullptr;
    std::vector<GuiElement> current_, last_;
    bool inPass_ = false;
    bool down_ = false, up_ = false;
    Vector2 pointer_;
    std::string hot_;          // the button the primary pointer went down on
    bool claimOpen_ = false;   // no known button under the press: the first one drawn there takes it
    std::string queued_;
    QueuedClick queuedState_ = QueuedClick::None;
    bool reportMissing_ = true;
    bool warnedOutside_ = false;
    std::set<std::string> reportedTexts_;
};

}  // namespace engine
