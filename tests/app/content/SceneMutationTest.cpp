// Seeded mutations of the fields of the app's own scenes and templates: every behaviour reads
// its fields from scene data, and whatever a spoilt field says, the scene loads, runs with the
// user looking round and pressing, and leaves the world's bookkeeping whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/runner/Runner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A few fields of components anywhere in the tree take another value: another kind, an extreme
// or negative number, an empty or shorter or longer list. Types and ids stay, so that the
// spoilt values reach the behaviours.
std::string MutateFields(const nlohmann::json& doc0, std::mt19937& rng) {
    nlohmann::json doc = doc0;
    std::vector<nlohmann::json*> fields;
    auto collect = [&](auto& self, nlohmann::json& j, bool inComponent) -> void {
        if (j.is_object()) {
            bool component = j.contains("type") && j["type"].is_string();
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (component && (it.key() == "type" || it.key() == "id")) continue;
                if (component || inComponent) fields.push_back(&it.value());
                self(self, it.value(), component || inComponent);
            }
        } else if (j.is_array()) {
            for (auto& c : j) {
                if (inComponent) fields.push_back(&c);
                self(self, c, inComponent);
            }
        }
    };
    static const nlohmann::json values[] = {nullptr, true, -1, 0, 1e30, -1e30, 2147483647, -2147483648,
                                            0.5, "", "x", nlohmann::json::array(), nlohmann::json::object(),
                                            {0, 0, 0}, {{"ref", 999999}}};
    int edits = 1 + int(rng() % 3);
    for (int k = 0; k < edits; ++k) {
        // again after each edit, which may have freed what was collected below it
        fields.clear();
        collect(collect, doc, false);
        if (fields.empty()) break;
        nlohmann::json& j = *fields[rng() % fields.size()];
        if (j.is_array() && !j.empty() && rng() % 2) {
            if (rng() % 2) j.erase(j.begin() + long(rng() % j.size()));
            else j.push_back(j[rng() % j.size()]);
        } else if (j.is_number() && rng() % 2) {
            static const double scale[] = {-1, 0, 1e6, -1e6};
            j = j.get<double>() * scale[rng() % std::size(scale)];
        } else {
            j = values[rng() % std::size(values)];
        }
    }
    return doc.dump(1);
}

// VRPARK_MUTATION_CASES asks for a longer run (a sanitizer build's, say): that many cases a file.
const char* const kLongRun = getenv("VRPARK_MUTATION_CASES");
const int kCases = kLongRun ? std::max(1, atoi(kLongRun)) : 1;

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
        std::string named = "\"" + e.path().stem().string() + "\"";
        std::string scene = "ParcPrincipal";
        for (const auto& [name, text] : scenes)
            if (text.find(named) != std::string::npos) {
                scene = name;
                break;
            }
        targets.push_back({e.path(), scene});
    }
    std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.file < b.file; });
    ASSERT_GT(targets.size(), 40u);

    std::mt19937 rng(getenv("VRPARK_MUTATION_SEED") ? uint32_t(atoll(getenv("VRPARK_MUTATION_SEED"))) : 20261230u);
    for (const Target& t : targets) {
        const std::string original = ReadBytes(t.file);
        nlohmann::json doc = nlohmann::json::parse(original, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << t.file;
        for (int c = 0; c < kCases; ++c) {
            const std::string text = MutateFields(doc, rng);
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
            o.settings = (dir / "settings.db").string();
            o.scene = t.scene;
            o.seed = 7;
            o.printLog = false;
            {
                runner::Runner r(o, out);
                ASSERT_TRUE(r.Start()) << t.file;
                for (const char* line : {"frames 20", "look 60 10", "hold Fire1", "frames 20", "release Fire1",
                                         "look -90 -5", "frames 20", "key escape down", "frames 2", "key escape up", "frames 5"})
                    r.Execute(line);
                bool whole = r.world().Validate();
                EXPECT_TRUE(whole) << t.file.filename() << " in " << t.scene << ", case " << c;
                r.Finish();
                if (!whole) {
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
