// The commands of the language for what is drawn: screenshots, their pixels and the view.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/runner/Commands.h"
#include "app/runner/Runner.h"
#include "engine/core/Entity.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Graphics.h"
#include "engine/render/PixelImage.h"

namespace runner {

using namespace engine;
using Args = std::vector<std::string>;

namespace {

// Both ends of the range are allowed. The range is tested after ParseInt has had `out`, so after a
// false result `out` may hold a number outside it, and callers must return without using it.
bool WholeNumber(const std::string& w, int64_t lo, int64_t hi, int64_t& out) {
    return ParseInt(w, out) && out >= lo && out <= hi;
}

// Draws the current frame off-screen (raising no camera callback: the frame loop did) and
// writes it as a PNG. Without off-screen drawing the command fails, so the run fails too.
CommandResult Screenshot(Runner& r, const Args& a) {
    if (a.size() != 1 && a.size() != 3) return CommandResult::Error("expected FILE or FILE WIDTH HEIGHT");
    // The input system's screen size is the default; both numbers are replaced together, because a
    // width without a height is refused above.
    int64_t w = r.input().ScreenWidth(), h = r.input().ScreenHeight();
    if (a.size() == 3 && (!WholeNumber(a[1], 1, 8192, w) || !WholeNumber(a[2], 1, 8192, h)))
        return CommandResult::Error("the size must be two whole numbers from 1 to 8192");
    // The old picture is dropped before the capture, so a failed capture leaves an empty image and
    // later checks say there is no screenshot instead of judging a stale one. A malformed command
    // returns earlier and keeps the old picture.
    PixelImage& shot = r.LastScreenshot();
    shot = PixelImage{};
    std::string why;
    PixelImage img;
    if (!Graphics::Capture(r.world(), int(w), int(h), img, why)) return CommandResult::Failed("no screenshot: " + why);
    if (!img.WritePng(a[0], why)) {
        shot = std::move(img);  // the pixels can still be checked
        return CommandResult::Failed("the picture was drawn but not written: " + why);
    }
    shot = std::move(img);
    int calls = Graphics::Offscreen() ? Graphics::Offscreen()->Stats().drawCalls : 0;
    return CommandResult::Ok(fmt::format("screenshot {}: {} x {}, {} draw calls", a[0], w, h, calls));
}

// Compares one pixel of the last screenshot channel by channel; the largest of the three
// differences must not exceed the tolerance. Found 200 100 50 against expected 198 104 50 differs
// by 2, 4 and 0, so tolerance 4 holds and 3 fails.
CommandResult ExpectPixel(Runner& r, const Args& a) {
    if (a.size() != 6) return CommandResult::Error("expected X Y R G B TOLERANCE");
    int64_t v[6];
    // The first two words are coordinates, up to 8191 because a requested screenshot is at most
    // 8192 pixels a side. The other four, tolerance included, are channel values.
    for (int i = 0; i < 6; ++i)
        if (!WholeNumber(a[size_t(i)], 0, i < 2 ? 8191 : 255, v[i]))
            return CommandResult::Error("'" + a[size_t(i)] + "' is not a whole number " + (i < 2 ? "of pixels" : "from 0 to 255"));
    const PixelImage& shot = r.LastScreenshot();
    if (shot.Empty()) return CommandResult::Failed("no screenshot to check");
    if (!shot.Contains(int(v[0]), int(v[1])))
        return CommandResult::Failed(fmt::format("({}, {}) is outside the {} x {} screenshot", v[0], v[1], shot.width, shot.height));
    Color32 c = shot.At(int(v[0]), int(v[1]));
    int64_t off = std::max({std::llabs(c.r - v[2]), std::llabs(c.g - v[3]), std::llabs(c.b - v[4])});
    if (off > v[5]) return CommandResult::Failed(fmt::format("pixel ({}, {}) is {} {} {}", v[0], v[1], c.r, c.g, c.b));
    return CommandResult::Ok();
}

// How many pixels of a rectangle (from X Y, rows from the bottom) are within the tolerance of
// a colour: at least MIN, and at most MAX when given.
CommandResult ExpectPixels(Runner& r, const Args& a) {
    if (a.size() != 9 && a.size() != 10) return CommandResult::Error("expected X Y WIDTH HEIGHT R G B TOLERANCE MIN [MAX]");
    // The last slot is preset because the loop writes only the words given: without MAX the upper
    // bound stays above 8192 * 8192 = 67108864, the highest count the command accepts.
    int64_t v[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, INT32_MAX};
    for (size_t i = 0; i < a.size(); ++i) {
        // The limit goes by position: four numbers for the rectangle, four for the colour and its
        // tolerance, then the pixel counts.
        int64_t hi = i < 4 ? 8192 : i < 8 ? 255 : 8192 * 8192;
        if (!WholeNumber(a[i], 0, hi, v[i])) return CommandResult::Error("'" + a[i] + "' is not a usable whole number");
    }
    const PixelImage& shot = r.LastScreenshot();
    if (shot.Empty()) return CommandResult::Failed("no screenshot to check");
    // Testing two opposite corners is enough for a rectangle. The far one is inclusive: X 10 with
    // WIDTH 5 ends at column 14. Zero sizes are refused first, since their far corner would fall
    // before the near one.
    if (v[2] <= 0 || v[3] <= 0 || !shot.Contains(int(v[0]), int(v[1])) || !shot.Contains(int(v[0] + v[2] - 1), int(v[1] + v[3] - 1)))
        return CommandResult::Failed(fmt::format("the rectangle is not inside the {} x {} screenshot", shot.width, shot.height));
    int64_t n = 0;
    for (int y = int(v[1]); y < int(v[1] + v[3]); ++y)
        for (int x = int(v[0]); x < int(v[0] + v[2]); ++x) {
            Color32 c = shot.At(x, y);
            if (std::max({std::llabs(c.r - v[4]), std::llabs(c.g - v[5]), std::llabs(c.b - v[6])}) <= v[7]) ++n;
        }
    if (n < v[8] || n > v[9]) return CommandResult::Failed(fmt::format("{} pixels of that colour", n));
    return CommandResult::Ok(fmt::format("{} pixels of that colour", n));
}

// At least N colours, each channel taken to 16 levels: neither an empty picture nor a flat one.
CommandResult ExpectColors(Runner& r, const Args& a) {
    int64_t n = 0;
    // 4096 is 16 * 16 * 16, the most distinct values the reduction below can give, so a larger N
    // could never hold.
    if (a.size() != 1 || !WholeNumber(a[0], 1, 4096, n)) return CommandResult::Error("expected a number of colours");
    const PixelImage& shot = r.LastScreenshot();
    if (shot.Empty()) return CommandResult::Failed("no screenshot to check");
    std::set<int> seen;
    // Keeps the top four bits of each channel and packs them into one number: 255 128 16 becomes
    // 15, 8 and 1, or 0xF81. Reds 16 and 31 therefore count as one colour, while 15 and 16 count
    // as two. Alpha plays no part.
    for (const Color32& c : shot.pixels) seen.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
    if (int64_t(seen.size()) < n) return CommandResult::Failed(fmt::format("{} colours", seen.size()));
    return CommandResult::Ok();
}

// The cubemap of the last `cubemap` command.
std::shared_ptr<Cubemap>& LastCubemap() {
    // Lives for the whole process and is null until a first capture gets as far as storing its
    // cubemap.
    static std::shared_ptr<Cubemap> c;
    return c;
}

// A camera renders into the six faces of a new cubemap, as a behaviour capturing a sky does.
CommandResult CaptureCubemap(Runner& r, const Args& a) {
    int64_t size = 0;
    if (a.size() != 2 || !WholeNumber(a[1], 1, 1 << 20, size)) return CommandResult::Error("expected PATH SIZE");
    Entity* e = r.FindObject(a[0]);
    Camera* cam = e ? e->GetComponent<Camera>() : nullptr;
    if (!cam) return CommandResult::Failed("no camera at '" + a[0] + "'");
    auto cube = std::make_shared<Cubemap>(int(size));
    cube->name = "Captured";
    // Stored before rendering, so the cubemap of an earlier command is gone even when this capture
    // fails.
    LastCubemap() = cube;
    if (!cam->RenderToCubemap(*cube)) return CommandResult::Failed("the cubemap was not captured");
    return CommandResult::Ok();
}

// The centre pixel of a face of the last captured cubemap.
CommandResult ExpectCubemap(Runner&, const Args& a) {
    static const char* const faces[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
    if (a.size() != 5) return CommandResult::Error("expected FACE (+X -X +Y -Y +Z -Z) R G B TOLERANCE");
    // The index found is cast to CubemapFace below, so the order of `faces` has to match that
    // enum. An unknown name gives the end of the array, index 6.
    int face = int(std::find_if(std::begin(faces), std::end(faces), [&](const char* f) { return a[0] == f; }) - std::begin(faces));
    if (face == 6) return CommandResult::Error("'" + a[0] + "' is not a face: +X -X +Y -Y +Z -Z");
    int64_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!WholeNumber(a[size_t(i) + 1], 0, 255, v[i])) return CommandResult::Error("'" + a[size_t(i) + 1] + "' is not from 0 to 255");
    const auto& cube = LastCubemap();
    if (!cube || !cube->IsValid()) return CommandResult::Failed("no captured cubemap");
    // An even size has no single centre pixel; this takes the upper of the two middle indices,
    // such as 2 for size 4. Size 1 gives 0.
    int mid = cube->width() / 2;
    Color32 c = cube->GetPixel(CubemapFace(face), mid, mid);
    int64_t off = std::max({std::llabs(c.r - v[0]), std::llabs(c.g - v[1]), std::llabs(c.b - v[2])});
    if (off > v[3]) return CommandResult::Failed(fmt::format("face {} is {} {} {} in the middle", a[0], c.r, c.g, c.b));
    return CommandResult::Ok();
}

// The draw calls of the last frame drawn (the last screenshot's).
CommandResult ExpectDrawCalls(Runner& r, const Args& a) {
    int64_t lo = 0, hi = 0;
    // MAX is parsed with the MIN just read as its lower limit, so the order of these tests
    // matters: "10 5" is refused.
    if (a.size() != 2 || !WholeNumber(a[0], 0, 1 << 24, lo) || !WholeNumber(a[1], lo, 1 << 24, hi))
        return CommandResult::Error("expected MIN MAX, whole numbers with MIN at most MAX");
    if (r.LastScreenshot().Empty() || !Graphics::Offscreen()) return CommandResult::Failed("no screenshot to check");
    int calls = Graphics::Offscreen()->Stats().drawCalls;
    if (calls < lo || calls > hi) return CommandResult::Failed(fmt::format("{} draw calls", calls));
    return CommandResult::Ok(fmt::format("{} draw calls", calls));
}

CommandResult View(Runner& r, const Args& a) {
    // One, two or four words are valid. Three would give k1 without k2.
    if (a.empty() || a.size() == 3 || a.size() > 4 || (a[0] != "stereo" && a[0] != "mono"))
        return CommandResult::Error("expected stereo or mono, then the eye separation and the lens's k1 k2");
    // Starts from the values in force, so numbers left off the line keep their setting. Nothing is
    // stored until every word has been accepted, so a bad line leaves the view unchanged.
    float v[3] = {StereoView::eyeSeparation, StereoView::k1, StereoView::k2};
    // Only the eye separation has a range, 0 to 10; k1 and k2 may be negative but must be finite.
    for (size_t i = 1; i < a.size(); ++i)
        if (!ParseFloat(a[i], v[i - 1]) || !std::isfinite(v[i - 1]) || (i == 1 && (v[0] < 0 || v[0] > 10)))
            return CommandResult::Error("'" + a[i] + "' is not a usable number");
    StereoView::enabled = a[0] == "stereo";
    StereoView::eyeSeparation = v[0];
    StereoView::k1 = v[1];
    StereoView::k2 = v[2];
    return CommandResult::Ok();
}

// The lambda runs while this file's statics are initialised, which puts the commands in the
// registry without a call from elsewhere. The value itself is never read.
[[maybe_unused]] const bool added = [] {
    CommandRegistry::Add("screenshot", "screenshot FILE [WIDTH HEIGHT]", Screenshot);
    CommandRegistry::Add("expect pixel", "expect pixel X Y R G B TOLERANCE", ExpectPixel);
    CommandRegistry::Add("expect colors", "expect colors N", ExpectColors);
    CommandRegistry::Add("expect pixels", "expect pixels X Y WIDTH HEIGHT R G B TOLERANCE MIN [MAX]", ExpectPixels);
    CommandRegistry::Add("cubemap", "cubemap CAMERA_PATH SIZE", CaptureCubemap);
    CommandRegistry::Add("expect cubemap", "expect cubemap FACE R G B TOLERANCE", ExpectCubemap);
    CommandRegistry::Add("expect drawcalls", "expect drawcalls MIN MAX", ExpectDrawCalls);
    CommandRegistry::Add("view", "view stereo|mono [EYE_SEPARATION [K1 K2]]", View);
    return true;
}();

}  // namespace
}  // namespace runner
