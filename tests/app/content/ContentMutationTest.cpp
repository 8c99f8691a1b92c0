// Seeded mutations of the app's own content: one real asset of each kind, the folder's own
// files, and the fields of every scene and template. Whatever a spoilt file says, loading it and
// then using what loaded (sampling, playing, reading pixels and samples, running a scene with
// the user looking round and pressing) never crashes or throws and leaves the world whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <typeindex>

#include <unistd.h>

#include "app/runner/Runner.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralMaterial.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/services/Dialogue.h"
#include "engine/services/VideoDecoder.h"

#include <nlohmann/json.hpp>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps each byte as it is on disk. A file that does not open gives an empty string,
// which the asset and video tests assert against before they spoil anything.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Truncating matters because a spoilt text may be shorter than the one before it, whose tail would
// otherwise remain. The stream closes on return, so the loader that runs next finds all the bytes.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// JSON is spoilt at its values and brackets; binary files in their headers' sizes and counts
// as much as in their data.
std::string Mutate(std::string text, bool json, std::mt19937& rng) {
    // These go in as raw text, so they may break the syntax as well as a value. 1e999 is beyond a
    // double, and 4294967299 is 2^32 + 3, which would pass for 3 if narrowed to 32 bits.
    static const char* const spoilers[] = {"1e999", "-1", "4294967299", "-2147483648", "null", "true", "\"x\"",
                                           "[]", "{}", "[[", "}", "0", "1e-45", "\"\"", "[1,2]"};
    int edits = 1 + int(rng() % 3);
    // An erase or a cut can leave nothing, and the remainder by text.size() below would then
    // divide by zero, so the edits stop at an empty text.
    for (int k = 0; k < edits && !text.empty(); ++k) {
        size_t at = rng() % text.size();
        // JSON draws from three edits and binary from four, so the header case at the end is
        // reached by binary files only.
        switch (rng() % (json ? 3 : 4)) {
        case 0:
            if (json) text.insert(at, spoilers[rng() % std::size(spoilers)]);
            else text[at] = char(rng());
            break;
        // Takes out one to eight bytes; erase stops at the end of the text by itself, so a place
        // near the end needs no check.
        case 1: text.erase(at, 1 + rng() % 8); break;
        case 2:
            if (json) {
                // Replaces from the chosen place up to the next delimiter. In {"a":12} with at =
                // 5, end is 7 and the 12 gives way to a spoiler. On a delimiter itself nothing is
                // removed, and the spoiler is just inserted.
                size_t end = text.find_first_of(",]}", at);
                if (end != std::string::npos) text.replace(at, end - at, spoilers[rng() % std::size(spoilers)]);
            } else {
                text.resize(at);  // cut short
            }
            break;
        default: {
            // a huge or negative 32-bit field somewhere in the header
            static const uint32_t fields[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0x10000};
            uint32_t v = fields[rng() % std::size(fields)];
            // The field starts within the first 64 bytes, or within the whole file if that is
            // shorter. Its low byte goes first, so 0x10000 is written as 00 00 01 00, and bytes
            // past the end are left out rather than added.
            size_t p = rng() % std::min<size_t>(text.size(), 64);
            for (int b = 0; b < 4 && p + size_t(b) < text.size(); ++b) text[p + size_t(b)] = char(v >> (8 * b));
        }
        }
    }
    return text;
}

// Valid JSON whose values are wrong: a few values take another kind of value, an extreme or
// negative number, or an empty, shorter or longer list. With `fieldsOnly`, only the fields of
// components change (their types and ids stay, so the spoilt values reach the behaviours).
nlohmann::json SpoilValues(nlohmann::json doc, std::mt19937& rng, bool fieldsOnly) {
    // Pointers into doc, so an edit through one changes the document in place. They hold only
    // until the next edit.
    std::vector<nlohmann::json*> nodes;
    // The lambda is handed itself as `self`, since it cannot name itself to recurse. With
    // fieldsOnly, {"type":"Light","id":3,"color":[1,0,0]} yields four nodes: the color list and
    // its three numbers. Once inside a component, everything nested below counts as its field too.
    auto collect = [&](auto& self, nlohmann::json& j, bool inComponent) -> void {
        if (!fieldsOnly) nodes.push_back(&j);
        if (j.is_object()) {
            bool component = j.contains("type") && j["type"].is_string();
            for (auto it = j.begin(); it != j.end(); ++it) {
                // This holds in both modes: a component's type and id are not picked by
                // themselves. Without fieldsOnly they can still vanish, when an object or list
                // around them is replaced whole.
                if (component && (it.key() == "type" || it.key() == "id")) continue;
                if (fieldsOnly && (component || inComponent)) nodes.push_back(&it.value());
                self(self, it.value(), component || inComponent);
            }
        } else if (j.is_array()) {
            for (auto& c : j) {
                if (fieldsOnly && inComponent) nodes.push_back(&c);
                self(self, c, inComponent);
            }
        }
    };
    // The last two are braces that nlohmann reads differently: {0, 0, 0} becomes a list of three
    // numbers, while a pair that begins with a string becomes an object, here {"ref": 999999}.
    static const nlohmann::json values[] = {nullptr, true, -1, 0, 1e30, -1e38, 4294967299.0, 2147483647,
                                            -2147483648, 0.5, "", "x", nlohmann::json::array(),
                                            nlohmann::json::object(), {0, 0, 0}, {{"ref", 999999}}};
    int edits = 1 + int(rng() % 3);
    for (int k = 0; k < edits; ++k) {
        // again after each edit, which may have freed what was collected below it
        nodes.clear();
        collect(collect, doc, false);
        // With fieldsOnly a document without components has nothing to pick, and the remainder by
        // nodes.size() below would divide by zero.
        if (nodes.empty()) break;
        nlohmann::json& j = *nodes[rng() % nodes.size()];
        // A non-empty list is resized half the time, by dropping one element or repeating one. An
        // empty list fails this test and the number test, so it is replaced.
        if (j.is_array() && !j.empty() && rng() % 2) {
            if (rng() % 2) j.erase(j.begin() + long(rng() % j.size()));
            else j.push_back(j[rng() % j.size()]);
        } else if (j.is_number() && rng() % 2) {
            static const double scale[] = {-1, 0, 1e6, -1e6};
            // The product is a double even where the field held an integer: 3 scaled by -1 is
            // written as -3.0, so a reader of integers meets a fraction's notation as well as a
            // wrong sign.
            j = j.get<double>() * scale[rng() % std::size(scale)];
        } else {
            j = values[rng() % std::size(values)];
        }
    }
    return doc;
}

// Parsing is told not to throw; a text that is not JSON comes back discarded and is returned
// unchanged. Otherwise any node may change, the root included, and the result is still well-formed
// JSON.
std::string MutateValues(const std::string& text, std::mt19937& rng) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    return doc.is_discarded() ? text : SpoilValues(std::move(doc), rng, false).dump();
}

struct Kind {
    const char* file;  // under content/assets
    // The type LoadAny is asked for. It must match `use`, whose functions cast to it without a
    // check.
    std::type_index type;
    // Uses what loaded as the app would; checks what must hold of any asset that loads.
    std::function<void(const std::shared_ptr<Asset>&, World&)> use;
};

// The clip is used in both ways: sampled directly, before its start, at its end and far beyond it,
// and then played through an Animation component for half a second of steps.
void Sample(const std::shared_ptr<Asset>& a, World& w) {
    auto& clip = static_cast<AnimationClip&>(*a);
    Entity* root = w.CreateEntity("Root");
    for (float t : {-1.0f, 0.0f, 0.37f, clip.length(), 1e9f}) clip.SampleAnimation(*root, t);
    auto* anim = root->AddComponent<Animation>();
    anim->clip = std::static_pointer_cast<AnimationClip>(a);
    anim->Play();
    for (int i = 0; i < 5; ++i) w.Step(0.1f);
    // The world is shared by all cases of a file, so the root is removed before the next case, and
    // one more step runs the frame that follows its removal.
    Destroy(root);
    w.Step(0.1f);
}

// The controller is set before the first step, so each of the five frames runs with the spoilt
// asset in place.
void Animate(const std::shared_ptr<Asset>& a, World& w) {
    Entity* root = w.CreateEntity("Root");
    auto* animator = root->AddComponent<Animator>();
    animator->runtimeAnimatorController = std::static_pointer_cast<RuntimeAnimatorController>(a);
    for (int i = 0; i < 5; ++i) w.Step(0.1f);
    Destroy(root);
    w.Step(0.1f);
}

void Pixels(const std::shared_ptr<Asset>& a, World&) {
    auto& tex = static_cast<Texture&>(*a);
    if (auto* t2 = dynamic_cast<Texture2D*>(&tex)) {
        // A negative side counts as zero, so a 4 by -1 texture must hold no pixels. The sides are
        // widened before they are multiplied, so that huge ones do not overflow an int.
        ASSERT_EQ(t2->RawPixels().size(), size_t(std::max(t2->width(), 0)) * size_t(std::max(t2->height(), 0)));
        if (t2->width() > 0 && t2->height() > 0) {
            t2->GetPixel(t2->width() - 1, t2->height() - 1);
            t2->GetPixelBilinear(0.99f, 0.01f);
        }
    }
}

void Samples(const std::shared_ptr<Asset>& a, World&) {
    auto& clip = static_cast<AudioClip&>(*a);
    ASSERT_GE(clip.samples(), 0);
    ASSERT_GE(clip.channels(), 0);
    // At most 65536 samples a channel are asked for, so that a spoilt count does not size the
    // test's own buffer: 100000 samples in 2 channels give 131072 floats. Zero channels count as
    // one.
    std::vector<float> data(size_t(std::min(clip.samples(), 1 << 16)) * size_t(std::max(clip.channels(), 1)));
    clip.GetData(data.data(), int(data.size()), 0);
}

void Triangles(const std::shared_ptr<Asset>& a, World&) {
    auto& mesh = static_cast<Mesh&>(*a);
    // The assert leaves this function at the first index outside the vertices, so the
    // recalculations below run only on triangles that passed.
    for (int i : mesh.GetTriangles()) ASSERT_TRUE(i >= 0 && i < mesh.vertexCount()) << i;
    mesh.RecalculateBounds();
    mesh.RecalculateNormals();
}

void Talk(const std::shared_ptr<Asset>& a, World&) {
    auto d = std::static_pointer_cast<DialogueAsset>(a);
    Dialogue::Add(d);
    // Every pick of every player node, from the start, as far as the dialogue goes.
    for (int pick = -1; pick < 5; ++pick) {
        if (!Dialogue::Begin(d->dialogueName)) break;
        // Spoilt links may form a loop, so a round ends after 100 steps even if the dialogue is
        // still active.
        for (int steps = 0; Dialogue::IsActive() && steps < 100; ++steps) {
            Dialogue::Current().Comment();
            Dialogue::Next(Dialogue::Current().isPlayer ? pick : -1);
        }
        Dialogue::End();
    }
    // Dialogue is reached through static calls rather than the world, so it is reset here for the
    // next case to add its own version.
    Dialogue::Reset();
}

// For the kinds where loading is the whole exercise; the world is still validated afterwards.
void Nothing(const std::shared_ptr<Asset>&, World&) {}

// VRPARK_MUTATION_CASES asks for a longer run (a sanitizer build's, say): that many cases a file.
const char* const kLongRun = getenv("VRPARK_MUTATION_CASES");
// atoi gives 0 for text that is no number, so the lower bound of 1 keeps such a request from
// running no case at all.
const int kCases = kLongRun ? std::max(1, atoi(kLongRun)) : 150;
// A limit for each file, not for the whole test; whichever of this and kCases is reached first
// ends the file's cases.
const int kSeconds = kLongRun ? 600 : 2;

TEST(AssetMutation, SpoiltAssetsOfEveryKindLoadOrNotButNeverBreakWhatUsesThem) {
    const fs::path source = fs::path(VRPARK_SOURCE_DIR) / "content";
    // The process id keeps runs at the same time apart, and the copy keeps the source tree
    // unspoilt. Ids come round again, so a directory left by an earlier run is removed first.
    const fs::path dir = fs::temp_directory_path() / ("asset-mutation-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(source, dir, fs::copy_options::recursive);
    ASSERT_TRUE(Content::Open(dir.string()));

    const Kind kinds[] = {
        {"sensors/pinata_swing.anim.json", typeid(AnimationClip), Sample},
        {"animals/character.controller.json", typeid(RuntimeAnimatorController), Animate},
        {"ocean/materials/Caustics.mat.json", typeid(Material), Nothing},
        {"sky/showcase/Nebuleuse.procmat.json", typeid(ProceduralMaterial), Nothing},
        {"shooter/textures/ammo_shell.tex.json", typeid(Texture2D), Pixels},
        {"demos/textures/Digit4.png", typeid(Texture2D), Pixels},
        {"ocean/textures/caustics_02.ppm", typeid(Texture2D), Pixels},
        {"demos/sprites/Digit5.sprite.json", typeid(Sprite), Nothing},
        {"text/carriage_bell.wav", typeid(AudioClip), Samples},
        {"decoration/meshes/BannerCloth.mesh.json", typeid(Mesh), Triangles},
        {"dialogues/MerchantOffer.dialogue.json", typeid(DialogueAsset), Talk},
        {"sky/flares/SoleilChaud.flare.json", typeid(Flare), Nothing},
    };
    // One generator serves all kinds in turn, so the number of cases that the time limit allows
    // for one file also shifts the cases drawn for the files after it.
    std::mt19937 rng(20261230);
    for (const Kind& k : kinds) {
        const fs::path file = dir / "assets" / k.file;
        const std::string original = ReadBytes(file);
        ASSERT_FALSE(original.empty()) << k.file;
        const bool json = fs::path(k.file).extension() == ".json";
        World w;
        // HasFatalFailure stays true for the rest of the test. Without this note of the state
        // before, one failed kind would stop each later kind at its first case.
        const bool failedBefore = ::testing::Test::HasFatalFailure();
        int cases = 0, loaded = 0;
        auto start = std::chrono::steady_clock::now();
        for (; cases < kCases; ++cases) {
            // JSON gets well-formed but wrong values half the time and broken text the other half,
            // so that both the parser and the code behind it are reached. Binary files always take
            // Mutate.
            const std::string text = json && rng() % 2 ? MutateValues(original, rng) : Mutate(original, json, rng);
            WriteBytes(file, text);
            // Cleared first, so that nothing loaded in the case before stands in for the file just
            // written.
            Assets::Clear();
            LogCapture log;
            // Declared outside the macro because EXPECT_NO_THROW runs its statement in a block of
            // its own. If loading throws, it stays null and the case goes on as a refusal.
            std::shared_ptr<Asset> a;
            EXPECT_NO_THROW(a = Assets::LoadAny(k.type, k.file)) << k.file << " case " << cases;
            if (a) {
                ++loaded;
                EXPECT_NO_THROW(k.use(a, w)) << k.file << " case " << cases;
                if (!w.Validate()) {
                    ADD_FAILURE() << k.file << ": the world's bookkeeping broke, case " << cases << ":\n" << text;
                    // Later cases use the same world and would report the same damage again, so
                    // the file's run ends here.
                    break;
                }
            } else {
                // A refusal must be explained: the capture belongs to this case alone, so an
                // earlier case's line cannot satisfy the check.
                EXPECT_FALSE(log.Lines().empty()) << k.file << ": refused without a line, case " << cases;
            }
            // An ASSERT inside a `use` function returns from that function only, so the loop has
            // to notice the failure itself, print the text that caused it and stop.
            if (!failedBefore && ::testing::Test::HasFatalFailure()) {
                ADD_FAILURE() << k.file << " case " << cases << ":\n" << text;
                break;
            }
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kSeconds)) break;
        }
        // Put back before the next kind, so that only one asset is spoilt at a time, and so that
        // the load below tests the real file.
        WriteBytes(file, original);
        Assets::Clear();
        // The time limit can cut a slow file short; fewer than 30 cases fails rather than passing
        // on little evidence.
        EXPECT_GE(cases, 30) << k.file;
        // The real file loads: the cases are spoilt versions of something that works.
        EXPECT_TRUE(Assets::LoadAny(k.type, k.file)) << k.file;
        EXPECT_GT(loaded, 0) << k.file << ": no spoilt case loaded, so none was used";
    }
    Assets::Clear();
    Content::Close();
    fs::remove_all(dir);
}

// The videos: a spoilt file opens or fails with a reason, and every frame read has the size
// the decoder says.
TEST(AssetMutation, SpoiltVideosOpenOrFailAndEveryFrameHasItsSize) {
    const fs::path dir = fs::temp_directory_path() / ("video-mutation-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::mt19937 rng(20261229);
    for (const char* name : {"colours.mp4", "countdown.webm"}) {
        const std::string original = ReadBytes(fs::path(VRPARK_SOURCE_DIR) / "content/assets/video" / name);
        ASSERT_FALSE(original.empty()) << name;
        const fs::path file = dir / name;
        int cases = 0, opened = 0;
        auto start = std::chrono::steady_clock::now();
        for (; cases < kCases; ++cases) {
            WriteBytes(file, Mutate(original, false, rng));
            LogCapture log;
            detail::VideoDecoder video(file.string(), false, int64_t(4096) * 4096);
            // Polled once, without waiting: any status but Open must already carry its reason.
            if (video.Poll() != detail::VideoDecoder::Status::Open) {
                EXPECT_FALSE(video.errorText().empty()) << name << ": failed without a reason, case " << cases;
                continue;
            }
            ++opened;
            detail::VideoFrame frame;
            // Reading stops after 200 frames, so a spoilt file cannot keep the case going without
            // end. The frame object is reused, so its size is checked after each read.
            for (int i = 0; i < 200; ++i) {
                auto next = video.Read(frame);
                if (next != detail::VideoDecoder::Next::Frame) break;
                ASSERT_EQ(frame.pixels.size(), size_t(video.width()) * size_t(video.height())) << name << " case " << cases;
            }
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kSeconds)) break;
        }
        EXPECT_GE(cases, 30) << name;
        // If no spoilt video opened, the frame check above would never have run.
        EXPECT_GT(opened, 0) << name;
    }
    fs::remove_all(dir);
}

// The folder's own files: the build list, the tags and layers, the input map. A spoilt one
// opens with a line or refuses to open, and a world started on it still steps.
TEST(AssetMutation, SpoiltContentFilesOpenOrRefuseWithoutBreakingAWorld) {
    const fs::path dir = fs::temp_directory_path() / ("content-mutation-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path source = fs::path(VRPARK_SOURCE_DIR) / "content";
    // These three files and the scenes are enough for the folder to open, as the last check of
    // this test confirms.
    for (const char* f : {"build.json", "project.json", "input.json"}) fs::copy(source / f, dir / f);
    fs::copy(source / "scenes", dir / "scenes", fs::copy_options::recursive);
    std::mt19937 rng(20261231);
    for (const char* f : {"build.json", "project.json", "input.json"}) {
        const std::string original = ReadBytes(dir / f);
        int cases = 0;
        auto start = std::chrono::steady_clock::now();
        for (; cases < kCases; ++cases) {
            const std::string text = rng() % 2 ? MutateValues(original, rng) : Mutate(original, true, rng);
            WriteBytes(dir / f, text);
            LogCapture log;
            bool open = false;
            EXPECT_NO_THROW(open = Content::Open(dir.string())) << f << " case " << cases;
            if (open) {
                World w;
                // No scene is loaded here, so the input system is asked for by hand to take part
                // in the steps.
                w.Get<InputSystem>();
                for (int i = 0; i < 3; ++i) w.Step(0.02f);
                EXPECT_TRUE(w.Validate()) << f << " case " << cases << ":\n" << text;
            }
            // The world has gone with its block by now, so it does not outlive the content it was
            // started on.
            Content::Close();
            // Half the usual limit: one second a file in a normal run, 300 in a long one.
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kSeconds) / 2) break;
        }
        WriteBytes(dir / f, original);
        EXPECT_GE(cases, 30) << f;
    }
    // With all three files restored the folder must open, so the refusals above came from the
    // spoiling.
    EXPECT_TRUE(Content::Open(dir.string()));
    Content::Close();
    fs::remove_all(dir);
}

// One case a file unless a longer run is asked for: a scene run costs a load and 70 frames.
const int kSceneCases = kLongRun ? kCases : 1;

// Each file of a private copy is spoilt, run through the Runner with one fixed script, and
// restored before the next, so a run meets one spoilt file at a time.
TEST(SceneMutation, SpoiltFieldsOfEverySceneAndTemplateNeverBreakARun) {
    const fs::path source = fs::path(VRPARK_SOURCE_DIR) / "content";
    const fs::path dir = fs::temp_directory_path() / ("scene-mutation-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(source, dir, fs::copy_options::recursive);

    // Each file, with the scene that shows it: a template is loaded through a scene naming it.
    struct Target {
        fs::path file;
        std::string scene;
    };
    std::vector<Target> targets;
    std::vector<std::pair<std::string, std::string>> scenes;  // name, text
    for (const auto& e : fs::directory_iterator(dir / "scenes")) {
        if (e.path().extension() != ".json") continue;
        scenes.emplace_back(e.path().stem().string(), ReadBytes(e.path()));
        targets.push_back({e.path(), e.path().stem().string()});
    }
    for (const auto& e : fs::directory_iterator(dir / "templates")) {
        if (e.path().extension() != ".json") continue;
        // The quotes make the whole name match: "Door" is not found in a scene that only names
        // "DoorFrame".
        std::string named = "\"" + e.path().stem().string() + "\"";
        // Stays in force for a template that no scene names.
        std::string scene = "ParcPrincipal";
        for (const auto& [name, text] : scenes)
            if (text.find(named) != std::string::npos) {
                scene = name;
                break;
            }
        targets.push_back({e.path(), scene});
    }
    // Directory order is unspecified; sorting makes the same seed give the same mutations to the
    // same files.
    std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.file < b.file; });
    ASSERT_GT(targets.size(), 40u);

    std::mt19937 rng(getenv("VRPARK_MUTATION_SEED") ? uint32_t(atoll(getenv("VRPARK_MUTATION_SEED"))) : 20261230u);
    for (const Target& t : targets) {
        const std::string original = ReadBytes(t.file);
        nlohmann::json doc = nlohmann::json::parse(original, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << t.file;
        for (int c = 0; c < kSceneCases; ++c) {
            // SpoilValues takes its document by value, so each case starts from the original and
            // the edits do not add up.
            const std::string text = SpoilValues(doc, rng, true).dump(1);
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before the Runner loads it.
            std::ofstream(t.file, std::ios::trunc) << text;
            if (kLongRun) {
                // a crash ends the process: say first what it was running
                std::fprintf(stderr, "%s in %s, case %d\n", t.file.filename().c_str(), t.scene.c_str(), c);
                std::ofstream(fs::temp_directory_path() / "spoilt-last.json") << text;
            }
            std::ostringstream out;
            LogCapture quiet;
            runner::RunnerOptions o;
            o.content = dir.string();
            // Settings go into the temporary copy and are deleted with it at the end.
            o.settings = (dir / "settings.db").string();
            o.scene = t.scene;
            o.seed = 7;
            o.printLog = false;
            {
                // The Runner ends with this block, before the file is written back, while the
                // stream and the log capture it runs under are still there.
                runner::Runner r(o, out);
                ASSERT_TRUE(r.Start()) << t.file;
                // The script runs 67 frames in all and turns the view both ways, with Fire1 held
                // for 20 frames and escape for 2.
                for (const char* line : {"frames 20", "look 60 10", "hold Fire1", "frames 20", "release Fire1",
                                         "look -90 -5", "frames 20", "key escape down", "frames 2", "key escape up", "frames 5"})
                    r.Execute(line);
                // Asked before Finish, so that it judges the world as the script left it.
                bool whole = r.world().Validate();
                EXPECT_TRUE(whole) << t.file.filename() << " in " << t.scene << ", case " << c;
                r.Finish();
                if (!whole) {
                    // Kept beside the temporary copy rather than in it, since the copy is removed
                    // at the end.
                    fs::path keep = fs::temp_directory_path() / ("spoilt-" + t.file.filename().string());
                    std::ofstream(keep) << text;
                    ADD_FAILURE() << "the spoilt file is kept in " << keep;
                }
            }
        }
        std::ofstream(t.file, std::ios::trunc) << original;
    }
    fs::remove_all(dir);
}

}  // namespace
