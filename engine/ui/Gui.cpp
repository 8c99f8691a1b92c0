/*
 * Records immediate-mode GUI calls as a list of elements and decides which button a pointer press
 * or a queued click hits. GuiSystem::Gui resets the drawing globals, reads the pointer, runs the
 * OnGUI hooks and then swaps the new list in as the last finished pass. During the hooks the
 * drawing functions go through Add to Record, and buttons then ask Clicked. A press is first
 * matched against the previous pass, since the current one isn't drawn yet, and the button's key
 * stays in hot_ until the release.
 */
#include "engine/ui/Gui.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

GUISkin::GUISkin() : box("box"), label("label"), button("button"), textField("textfield"), textArea("textarea") {
    box.alignment = TextAnchor::UpperCenter;
    button.alignment = TextAnchor::MiddleCenter;
    label.wordWrap = true;
    textArea.wordWrap = true;
    for (GUIStyle* s : {&box, &button, &textField, &textArea}) s->skinPanel = true;
}

namespace GUI {
int depth = 0;
Color color = Color::White();
Color backgroundColor = Color::White();
Color contentColor = Color::White();
bool enabled = true;
GUISkin skin;

namespace {
GuiSystem* Pass() { return World::Current().Find<GuiSystem>(); }

// Records the call, then lays the style over the element. The result points into the list of the
// current pass, so it holds only until the next element is recorded; null means nothing was
// recorded.
GuiElement* Add(GuiKind kind, const Rect& r, std::string_view text, const GUIStyle* style, const char* fn) {
    GuiSystem* g = Pass();
    if (!g) {
        // A single flag for every GUI function, so the error is logged once and not on each call
        // of each frame.
        static bool warned = false;
        if (!warned) Log::Errorf("{}: GUI calls belong in OnGUI, and this world has no GUI pass", fn);
        warned = true;
        return nullptr;
    }
    GuiElement* e = g->Record(kind, r, text, fn);
    if (e && style) {
        // Replaces the colour Record has set, with the style's text colour as a further factor; a
        // call without a style keeps Record's.
        e->color = color * contentColor * style->normal.textColor;
        e->fontSize = style->fontSize;
        e->alignment = style->alignment;
        e->background = style->skinPanel || style->normal.background != nullptr;
    }
    return e;
}

std::string TextureName(const std::shared_ptr<Texture>& t) {
    if (!t) return "";
    return t->path.empty() ? t->name : t->path;
}

std::string Cut(std::string_view text, int maxLength) {
    // A negative limit means no cut. The limit counts bytes, not characters.
    if (maxLength < 0 || int(text.size()) <= maxLength) return std::string(text);
    // never split a UTF-8 sequence
    size_t n = size_t(maxLength);
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return std::string(text.substr(0, n));
}
}  // namespace

void Box(const Rect& r, std::string_view text) { Box(r, text, skin.box); }
void Box(const Rect& r, std::string_view text, const GUIStyle& style) { Add(GuiKind::Box, r, text, &style, "GUI.Box"); }
void Label(const Rect& r, std::string_view text) { Label(r, text, skin.label); }
void Label(const Rect& r, std::string_view text, const GUIStyle& style) {
    Add(GuiKind::Label, r, text, &style, "GUI.Label");
}
void Label(const Rect& r, const std::shared_ptr<Texture>& image) {
    if (GuiElement* e = Add(GuiKind::Label, r, "", &skin.label, "GUI.Label")) e->texture = TextureName(image);
}

bool Button(const Rect& r, std::string_view text) { return Button(r, text, skin.button); }
bool Button(const Rect& r, std::string_view text, const GUIStyle& style) {
    GuiElement* e = Add(GuiKind::Button, r, text, &style, "GUI.Button");
    if (!e) return false;
    // Pass() can't be null here, because Add has just recorded through it.
    bool clicked = Pass()->Clicked(r, text);
    e->clicked = clicked;
    return clicked;
}
bool Button(const Rect& r, const std::shared_ptr<Texture>& image) {
    GuiElement* e = Add(GuiKind::Button, r, "", &skin.button, "GUI.Button");
    if (!e) return false;
    e->texture = TextureName(image);
    // Image buttons share the empty label, so only the rectangle tells their keys apart.
    bool clicked = Pass()->Clicked(r, "");
    e->clicked = clicked;
    return clicked;
}

std::string TextArea(const Rect& r, std::string_view text, int maxLength) {
    std::string s = Cut(text, maxLength);
    Add(GuiKind::TextArea, r, s, &skin.textArea, "GUI.TextArea");
    return s;
}
std::string TextArea(const Rect& r, std::string_view text, const GUIStyle& style) {
    Add(GuiKind::TextArea, r, text, &style, "GUI.TextArea");
    return std::string(text);
}
std::string TextField(const Rect& r, std::string_view text, int maxLength) {
    std::string s = Cut(text, maxLength);
    Add(GuiKind::TextField, r, s, &skin.textField, "GUI.TextField");
    return s;
}

void DrawTexture(const Rect& r, const std::shared_ptr<Texture>& image, ScaleMode, bool, float) {
    if (!image) return;  // drawing nothing is no fault
    if (GuiElement* e = Add(GuiKind::Texture, r, "", nullptr, "GUI.DrawTexture")) e->texture = TextureName(image);
}

const std::vector<GuiElement>& Elements() {
    // Gives the returned reference something to refer to when the world has no GUI pass.
    static const std::vector<GuiElement> none;
    GuiSystem* g = World::Current().Find<GuiSystem>();
    return g ? g->Elements() : none;
}

const char* KindName(GuiKind k) {
    switch (k) {
    case GuiKind::Box: return "Box";
    case GuiKind::Label: return "Label";
    case GuiKind::Button: return "Button";
    case GuiKind::TextArea: return "TextArea";
    case GuiKind::TextField: return "TextField";
    case GuiKind::Texture: return "Texture";
    }
    return "?";
}

namespace {
// Length of the valid UTF-8 sequence at s[i], or 0.
size_t SequenceAt(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The high bits of the lead byte give the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3 and
    // 11110xxx 4. Anything else, such as a stray continuation byte, gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Keeps the payload bits of the lead byte; each continuation byte then adds six. C3 A9 starts
    // as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
    // overlong forms, surrogates and values past the last code point are not UTF-8
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // least is indexed by length: C0 80 decodes to 0, which is below the 0x80 a two-byte form must
    // reach, so it is refused.
    if (cp < least[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}
}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceAt(text, i);
        if (!n) return false;
        i += n;
    }
    return true;
}

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceAt(text, i);
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (n == 0) {
            // Only this one byte is escaped and the scan goes on at the next, so valid text after
            // a bad byte is kept.
            out += fmt::format("\\x{:02x}", c);
            ++i;
            continue;
        }
        if (n == 1) {
            switch (c) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c < 0x20 || c == 0x7F) out += fmt::format("\\x{:02x}", c);
                else out += char(c);
            }
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}
}  // namespace GUI

// --- the pass --------------------------------------------------------------------------------

namespace {
// A button has no identity beyond its rectangle and label. One that moves or changes its text
// between press and release therefore doesn't click, and two that agree in both share a key.
std::string Key(const Rect& r, std::string_view label) {
    return fmt::format("{}|{}|{}|{}|{}", r.x, r.y, r.width, r.height, label);
}
}  // namespace

void GuiSystem::QueueClick(std::string label, bool reportMissing) {
    // There is one slot: a second call before the next pass replaces the first.
    queued_ = std::move(label);
    reportMissing_ = reportMissing;
    queuedState_ = QueuedClick::Pending;
}

void GuiSystem::Gui() {
    GUI::depth = 0;
    GUI::color = GUI::backgroundColor = GUI::contentColor = Color::White();
    GUI::enabled = true;
    down_ = Input::GetMouseButtonDown(0);
    up_ = Input::GetMouseButtonUp(0);
    Vector3 m = Input::MousePosition();
    // The mouse's y runs upwards and GUI rectangles run downwards: on a screen 600 high, 580
    // becomes 20.
    pointer_ = Vector2(m.x, float(Screen::Height()) - m.y);
    if (down_) {
        // the press goes to the button the user saw on top there: lowest depth, drawn last
        hot_.clear();
        claimOpen_ = true;
        const GuiElement* top = nullptr;
        // The <= lets a later button of equal depth replace an earlier one: of depths 0, 0 and 1
        // the second is taken.
        for (const GuiElement& e : last_)
            if (e.kind == GuiKind::Button && e.rect.Contains(pointer_) && (!top || e.depth <= top->depth)) top = &e;
        if (top) {
            hot_ = Key(top->rect, top->text);
            claimOpen_ = false;
        }
    }
    current_.clear();
    inPass_ = true;
    (world_ ? *world_ : World::Current()).RunGuiHooks();
    inPass_ = false;
    // Cleared only after the hooks, because Clicked compares against it in the pass of the
    // release.
    if (up_) hot_.clear();
    claimOpen_ = false;
    // Still pending after the hooks means no enabled button with this label asked for its click.
    if (queuedState_ == QueuedClick::Pending) {
        queuedState_ = QueuedClick::NotFound;
        if (reportMissing_) Log::Errorf("No GUI button labelled \"{}\" was drawn to click", GUI::Printable(queued_));
    }
    // Until this swap Elements() still shows the previous pass, even to the hooks; the old list is
    // cleared at the start of the next pass.
    last_.swap(current_);
}

GuiElement* GuiSystem::Record(GuiKind kind, const Rect& r, std::string_view text, const char* fn) {
    if (!inPass_) {
        if (!warnedOutside_) Log::Errorf("{}: GUI calls belong in OnGUI; this one is ignored", fn);
        warnedOutside_ = true;
        return nullptr;
    }
    // The insert succeeds only for a text not seen before, so a bad label drawn every frame is
    // logged once.
    if (!GUI::IsValidUtf8(text) && reportedTexts_.insert(std::string(text)).second)
        Log::Warningf("{}: the text \"{}\" is not valid UTF-8; it is kept as it is", fn, GUI::Printable(text));
    GuiElement e;
    e.kind = kind;
    e.rect = r;
    e.text = std::string(text);
    e.depth = GUI::depth;
    e.color = GUI::color * GUI::contentColor;
    current_.push_back(std::move(e));
    return &current_.back();
}

bool GuiSystem::Clicked(const Rect& r, std::string_view label) {
    if (!GUI::enabled) return false;
    // A queued click needs no pointer, and leaving Pending here means only the first match in the
    // pass gets it.
    if (queuedState_ == QueuedClick::Pending && label == queued_) {
        queuedState_ = QueuedClick::Clicked;
        return true;
    }
    std::string key = Key(r, label);
    if (down_ && claimOpen_ && r.Contains(pointer_)) {
        hot_ = key;
        claimOpen_ = false;
    }
    // hot_ may have been set just above or earlier in this frame, so a press and release within
    // one frame still click.
    return up_ && hot_ == key && r.Contains(pointer_);
}

}  // namespace engine
