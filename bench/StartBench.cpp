// The app's main road: the first scene, then the park offline with the player made from its
// template and the park's corner templates read. The user waits through both loads.
//
// Target: BM_FirstSceneToParkOffline under 20 ms (the two scene loads alone, each iteration on a
// fresh world with the template store and the asset cache empty, as at a first start).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Templates.h"
#include "engine/settings/Settings.h"

namespace {
using namespace engine;

bool OpenContent() {
    static const bool ok = Content::Open(std::string(VRPARK_SOURCE_DIR) + "/content");
    return ok;
}

// One start, up to the park: the offline choice and the character's default are in the settings.
void BM_FirstSceneToParkOffline(benchmark::State& state) {
    Log::SetConsole(false);
    if (!OpenContent()) {
        state.SkipWithError("the content folder cannot be read");
        return;
    }
    bool cold = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) Assets::Clear();
        Settings::DeleteAll();
        Settings::SetString("PlayerName", "QAV");
        auto w = std::make_unique<World>();
        state.ResumeTiming();

        Scene* first = w->Scenes().LoadNow("Accueil");
        Settings::SetInt("OnlineMode", 0);  // the offline button
        Scene* park = w->Scenes().LoadNow("ParcPrincipal");

        state.PauseTiming();
        if (!first || !park || !Find("QAV")) {
            state.SkipWithError("the park was loaded without its player");
            break;
        }
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSceneToParkOffline)->Arg(1)->Arg(0)->ArgName("cold")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
