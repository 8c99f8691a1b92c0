/*
 * Drives one run of the app from the process's arguments to its exit status. The command line
 * becomes RunnerOptions, Start brings up settings, content, world and first scene, and each script
 * or console line then goes through Execute, which finds the registered command, runs it and
 * counts the outcome. Commands ask for frames through StepFrames and StepSeconds, which both end
 * in StepOne, where the bound, due releases, pacing and window events are handled around the
 * world's step. Setting `stopped_` ends all these loops. Finish then uses up any remaining bound
 * and turns the counters into the status.
 */
#include "app/runner/Runner.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/net/Network.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Graphics.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Window.h"
#include "engine/ui/Gui.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"
#include "engine/services/Handheld.h"
#include "engine/settings/Settings.h"

namespace runner {

using namespace engine;

// Keeps every line logged during the run, for `expect log`.
class Runner::RunLog : public LogSink {
public:
    // Registers itself as a sink for exactly as long as it lives, so creating and destroying the
    // object starts and ends the recording.
    explicit RunLog(Runner* printTo) : printTo_(printTo) { Log::AddSink(this); }
    ~RunLog() override { Log::RemoveSink(this); }
    void Write(LogLevel level, std::string_view text) override {
        // The text is copied because the view need not outlive the call. Lines are kept even when
        // `printTo_` is null and nothing is printed.
        lines.push_back({level, std::string(text)});
        if (printTo_) printTo_->PrintLog(level, text);
    }
    std::vector<LogLine> lines;

private:
    Runner* printTo_;
};

// `consoleWas_` takes the console setting in the initialiser list, before the body can switch it
// off, so the destructor can put it back.
Runner::Runner(RunnerOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out), screenshot_(std::make_unique<PixelImage>()), consoleWas_(Log::Console()) {
    // Written as a negated comparison so that NaN is caught as well as zero and negatives. The
    // rate is used as a divisor for the frame time.
    if (!(options_.fps > 0) || !std::isfinite(options_.fps)) options_.fps = 60;
    // The run prints the log itself, so that a progress line never runs into a log line.
    if (options_.printLog) Log::SetConsole(false);
    log_ = std::make_unique<RunLog>(options_.printLog ? this : nullptr);
}

// The order matters: a run left open is finished while its world still exists, then the world goes
// before the window and the graphics. The log sink is removed near the end, so lines logged during
// the teardown are still recorded and printed.
Runner::~Runner() {
    if (started_ && !finished_) Finish();
    world_.reset();
    window_.reset();
    Graphics::Shutdown();
    if (started_) Content::Close();
    log_.reset();
    if (options_.printLog) Log::SetConsole(consoleWas_);
}

// A progress line has no newline, so it is wiped first: "\r" returns to the first column and
// "\033[K" erases to the end of the line. Info lines carry no level name.
void Runner::PrintLog(LogLevel level, std::string_view text) {
    if (progressShown_) {
        out_ << "\r\033[K";
        progressShown_ = false;
    }
    if (level != LogLevel::Info) out_ << Log::LevelName(level) << ": ";
    out_ << text << '\n';
    out_.flush();
}

// world() and input() need the world that Start creates. Execute refuses commands until it exists.
World& Runner::world() { return *world_; }
InputSystem& Runner::input() { return world_->Get<InputSystem>(); }
float Runner::FrameTime() const { return world_ ? world_->VirtualFrameTime() : 1.0f / options_.fps; }
double Runner::Now() const { return world_ ? world_->time.realtime : 0; }
const std::vector<LogLine>& Runner::LogLines() const { return log_->lines; }

// A second call does no work and only repeats whether the content was usable.
bool Runner::Start() {
    if (started_) return !contentFailed_;
    started_ = true;

    std::string settings = options_.settings.empty() ? Settings::DefaultPath() : options_.settings;
    Settings::Open(settings);
    std::error_code ec;
    // The folder that holds the settings file also becomes the app's persistent data folder. The
    // path is made absolute first, because a bare file name has no parent folder of its own.
    std::filesystem::path folder = std::filesystem::absolute(settings, ec).parent_path();
    Application::SetPersistentDataPath(folder.string());
    Application::SetOpenExternally(options_.openUrls);
    if (RuntimePlatform p; !options_.platform.empty() && Application::ParsePlatform(options_.platform, p)) {
        Application::SetPlatform(p);
        Log::Infof("The app runs as on {}", options_.platform);
    }
    Network::SetDefaultAddress(options_.server);
    // Tests whether a seed was given, not its value, so seed 0 is used as it stands.
    uint32_t seed = options_.seed ? *options_.seed : Random::EntropySeed();
    Random::InitState(int(seed));
    Log::Infof("Random numbers start from seed {} (--seed {} draws them again)", seed, seed);
    Application::ClearOpenedUrls();
    Handheld::ResetVibrations();
    Log::Infof("Settings are kept in {}", settings);

    // A failure here does not end the start by itself: it only words the error below when the
    // build list is empty. With a scene named in the options, LoadNow decides.
    bool contentOk = Content::Open(options_.content);
    // View and cursor state belong to the process, not to this object, so they are reset for each
    // run. The option is applied after the reset to have the last word.
    StereoView::Reset();
    CursorState::Reset();
    StereoView::enabled = options_.view == "stereo";
    // Must come before the world's clock is set, because an open window turns `realtime` on.
    // Failing to open one is only a warning.
    if (options_.window) {
        std::string why;
        window_ = Window::Open("vrpark", 1280, 720, why);
        if (!window_) Log::Warningf("No window ({}); the run goes on headless", why);
        // What is on the screen moves at the speed of the wall clock.
        else options_.realtime = true;
    }
    world_ = std::make_unique<World>();
    world_->SetClock(options_.realtime ? ClockMode::RealTime : ClockMode::Virtual, 1.0f / options_.fps);
    pacedRate_ = 0;
    world_->Get<InputSystem>();
    if (window_) window_->PumpEvents(world_->Get<InputSystem>());
    world_->Get<GuiSystem>();  // the immediate-mode GUI pass runs every frame
    world_->Scenes().sceneLoaded.Add([](Scene& s, LoadMode mode) {
        Log::Infof("Scene '{}' loaded{}", s.Name(), mode == LoadMode::Additive ? " (additive)" : "");
    });

    std::string first = options_.scene;
    if (first.empty()) {
        if (Content::BuildList().empty()) {
            Log::Errorf("The content '{}' has no scene to start with: its build list is {}", options_.content,
                        contentOk ? "empty" : "missing or unreadable");
            contentFailed_ = true;
            return false;
        }
        first = Content::BuildList().front().name;
    }
    if (options_.progress) {
        out_ << "loading " << first << "..." << std::flush;
        progressShown_ = true;
    }
    Scene* s = world_->Scenes().LoadNow(first);
    // Tested again because a line logged during the load may already have wiped the progress text
    // through PrintLog.
    if (progressShown_) {
        out_ << "\r\033[K" << std::flush;
        progressShown_ = false;
    }
    if (!s) {
        Log::Errorf("The first scene '{}' could not be loaded", first);
        contentFailed_ = true;
        return false;
    }
    // Taken after the first scene has loaded, so a bound in seconds does not include loading time.
    startTime_ = Now();
    return true;
}

// The first reason wins and later calls are ignored. This only sets the flag; the loops that step
// frames or read lines notice it. An empty reason stops without a log line.
void Runner::Stop(std::string why) {
    if (stopped_) return;
    stopped_ = true;
    if (!why.empty()) Log::Info(why);
}

// With both bounds set, whichever is reached first ends the run. On the real-time clock seconds
// are measured; on the virtual clock they are turned into a frame count.
bool Runner::BoundReached() const {
    if (options_.frames && framesRun_ >= *options_.frames) return true;
    if (options_.seconds) {
        if (options_.realtime) return Now() - startTime_ >= *options_.seconds;
        // Rounds up to whole frames, less a small slack for float error. At 100 fps the float 0.01
        // is slightly too small, so 1 s divides to just over 100 and would round up to 101 frames
        // without the slack. At 60 fps, 0.51 s is 30.6 and gives 31.
        auto frames = int64_t(std::ceil(*options_.seconds / FrameTime() - 1e-4));
        return framesRun_ >= frames;
    }
    return false;
}

void Runner::ApplyReleases() {
    double now = Now();
    // The index moves on only when nothing was erased, since erasing shifts the next entry into
    // the same slot.
    for (size_t i = 0; i < releases_.size();) {
        if (now >= releases_[i].at - 1e-9) {
            // Moved out and erased before the call, so the callback may itself add or remove
            // releases without disturbing the entry being run.
            auto release = std::move(releases_[i].release);
            releases_.erase(releases_.begin() + i);
            release();
        } else {
            ++i;
        }
    }
}

// At most one release is pending per name. A new one replaces the old, whose callback is dropped
// without running, so the later deadline is the one that counts.
void Runner::ReleaseLater(std::string name, double seconds, std::function<void()> release) {
    std::erase_if(releases_, [&](const Pending& p) { return p.name == name; });
    releases_.push_back({std::move(name), Now() + seconds, std::move(release)});
}

// Runs the pending release whatever its deadline. False means none of that name was waiting.
bool Runner::ReleaseNow(std::string_view name) {
    for (size_t i = 0; i < releases_.size(); ++i)
        if (releases_[i].name == name) {
            auto release = std::move(releases_[i].release);
            releases_.erase(releases_.begin() + i);
            release();
            return true;
        }
    return false;
}

// Redraws one line in place while scenes load, and wipes it once on the first frame after loading
// ends.
void Runner::Progress() {
    if (!options_.progress) return;
    if (world_->Scenes().Busy()) {
        out_ << "\rloading a scene... (frame " << world_->time.frameCount << ")" << std::flush;
        progressShown_ = true;
    } else if (progressShown_) {
        out_ << "\r\033[K" << std::flush;
        progressShown_ = false;
    }
}

void Runner::StepOne() {
    if (stopped_ || !world_) return;
    // Checked before the frame, not after: a bound of 3 runs three frames and the fourth call
    // stops the run, and a bound of 0 runs none.
    if (BoundReached()) {
        Stop(options_.frames ? fmt::format("The run reached its bound of {} frames", *options_.frames)
                             : fmt::format("The run reached its bound of {} seconds", *options_.seconds));
        return;
    }
    // Comes before the world's step, so this frame already sees what was released.
    ApplyReleases();
    if (options_.realtime) {
        // The app's own target rate wins over the option when it is positive. The clock is set
        // again only when the rate changes; `pacedRate_` starts at 0, so the first real-time frame
        // sets it.
        int rate = Application::targetFrameRate > 0 ? Application::targetFrameRate : int(std::lround(options_.fps));
        if (rate != pacedRate_) {
            pacedRate_ = rate;
            world_->SetClock(ClockMode::RealTime, 1.0f / float(rate));
        }
    }
    // Closing the window stops the run before the step, so that frame is neither run nor counted.
    if (window_ && !window_->PumpEvents(input())) {
        Stop("The window was closed; the run stops");
        return;
    }
    world_->Step();
    if (window_) window_->Show(*world_);
    ++framesRun_;
    Progress();
    // Looked at after the step, so the frame in which the app quit counts as run.
    if (world_->QuitRequested()) {
        appQuit_ = true;
        Stop(fmt::format("Application quit in frame {}; the run stops", world_->time.frameCount));
    }
}

void Runner::StepFrames(int64_t n) {
    for (int64_t i = 0; i < n && !stopped_; ++i) StepOne();
}

void Runner::StepSeconds(double seconds) {
    if (seconds <= 0) return;
    if (!options_.realtime) {
        StepFrames(int64_t(std::ceil(seconds / FrameTime() - 1e-4)));
        return;
    }
    // Real frames vary in length, so the clock decides when to end instead of a frame count worked
    // out beforehand.
    double end = Now() + seconds;
    while (!stopped_ && Now() < end) StepOne();
}

Entity* Runner::FindObject(std::string_view path) const {
    if (!world_ || path.empty()) return nullptr;
    // AllEntities takes no world and works on the current one, so this world is made current for
    // the search and the previous one is restored afterwards.
    World* prev = World::CurrentOrNull();
    world_->MakeCurrent();
    Entity* found = nullptr;
    bool rooted = path.front() == '/';
    if (rooted) path.remove_prefix(1);
    size_t slash = path.find('/');
    std::vector<Entity*> all = AllEntities();
    // A bare name such as "Gate" matches at any depth. "/Gate" matches only scene roots, and
    // "Park/Gate" starts from a root named Park.
    if (slash == std::string_view::npos && !rooted) {
        // The first active match ends the search; the first inactive one is kept as a fallback.
        for (Entity* e : all)
            if (e->name == path && (e->ActiveInHierarchy() || !found)) {
                if (e->ActiveInHierarchy()) {
                    found = e;
                    break;
                }
                found = e;
            }
    } else {
        std::string_view head = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Several roots can share a name, so the search goes on when the rest of the path is
        // missing under one of them or leads to an inactive object.
        for (Entity* e : all) {
            if (e->transform().Parent() || e->name != head) continue;
            Entity* hit = e;
            if (!rest.empty()) {
                Transform* t = e->transform().Find(rest);
                hit = t ? &t->entity() : nullptr;
            }
            if (!hit) continue;
            if (hit->ActiveInHierarchy()) {
                found = hit;
                break;
            }
            if (!found) found = hit;
        }
    }
    if (prev) prev->MakeCurrent();
    return found;
}

CommandResult Runner::Execute(std::string_view line) {
    std::string error;
    auto words = SplitLine(line, &error);
    CommandResult r;
    const CommandRegistry::Entry* entry = nullptr;
    if (!words) {
        r = CommandResult::Error(error);
    } else if (words->empty()) {
        // A blank line touches no counter and prints nothing.
        return CommandResult::Ok();
    } else {
        size_t used = 0;
        // `used` is how many words the command's name takes, so a two-word name such as "expect
        // pixel" passes on only what follows it.
        entry = CommandRegistry::Match(*words, used);
        if (!entry) {
            // "expect wobble" names the unknown check, not just "expect".
            std::string name = (*words)[0];
            for (const CommandRegistry::Entry* e : CommandRegistry::All())
                if (words->size() > 1 && e->name.rfind(name + " ", 0) == 0) {
                    name += " " + (*words)[1];
                    break;
                }
            r = CommandResult::Error("unknown command '" + name + "' (help lists the commands)");
        } else if (!world_) {
            r = CommandResult::Error("the run has not started");
        } else {
            std::vector<std::string> args(words->begin() + used, words->end());
            world_->MakeCurrent();
            // A standard exception from a command becomes an error for that line, and the run goes
            // on with the next.
            try {
                r = entry->run(*this, args);
            } catch (const std::exception& e) {
                r = CommandResult::Error(e.what());
            }
        }
    }
    // `line_` stays 0 until a script or console line has been read, so commands executed directly
    // before that carry no line number.
    std::string where = line_ > 0 ? fmt::format("line {}: ", line_) : std::string();
    std::string text(line);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    switch (r.status) {
    case CommandResult::Status::Ok:
        // Only checks count as passed, but a Failed result counts for any command: a screenshot
        // that cannot be drawn also makes the exit status 1.
        if (entry && entry->IsCheck()) ++passed_;
        if (!r.message.empty()) out_ << r.message << (r.message.back() == '\n' ? "" : "\n");
        break;
    case CommandResult::Status::Failed:
        ++failed_;
        out_ << "FAIL " << where << text << "\n     found: " << r.message << "\n";
        break;
    case CommandResult::Status::Error:
        ++errors_;
        out_ << "ERROR " << where << text << "\n     " << r.message;
        if (entry && !entry->usage.empty()) out_ << " (usage: " << entry->usage << ")";
        out_ << "\n";
        break;
    }
    out_.flush();
    return r;
}

void Runner::RunLines(std::istream& in, std::string_view source, bool prompt) {
    std::string text;
    while (!stopped_) {
        if (prompt) out_ << "> " << std::flush;
        if (!std::getline(in, text)) return;
        ++line_;
        Execute(text);
    }
    // At a prompt, reading on would wait for more typing after the run has already stopped.
    if (prompt) return;
    // What the stop left: `expect quit` still runs, and once it has, so do the checks after it (they
    // need no frame). Every other line is one the run never reached.
    int skipped = 0;
    bool quitExpected = false;
    // If the stop leaves "wait 5", a blank line, "expect quit" and "expect colors 2", the first
    // counts as skipped, the blank is ignored and the last two run. An "expect" before "expect
    // quit" is skipped too, and so is a line that cannot be split.
    while (std::getline(in, text)) {
        ++line_;
        auto w = SplitLine(text);
        if (w && w->size() == 2 && (*w)[0] == "expect" && (*w)[1] == "quit") {
            quitExpected = true;
            Execute(text);
        } else if (w && quitExpected && !w->empty() && (*w)[0] == "expect") {
            Execute(text);
        } else if (!w || !w->empty()) {
            ++skipped;
        }
    }
    if (skipped) {
        notRun_ += skipped;
        Log::Errorf("{} more lines of {} were not run: the run stopped before them", skipped, source);
    }
}

int Runner::Finish() {
    // A repeated call only works out the status again, without hooks or a second summary.
    if (finished_) return contentFailed_ || failed_ || errors_ || notRun_ ? 1 : 0;
    finished_ = true;
    if (world_ && !contentFailed_) {
        while (!stopped_ && (options_.frames || options_.seconds)) StepOne();
        if (progressShown_) out_ << "\r\033[K" << std::flush;
        world_->MakeCurrent();
        // Runs before the settings are closed, so what the hooks store can still be kept. Inactive
        // objects get no quit hook.
        for (Entity* e : AllEntities())
            if (e->ActiveInHierarchy()) e->DispatchHook(Hook::OnApplicationQuit);
    }
    if (started_) Settings::Close();
    int checks = passed_ + failed_;
    out_ << fmt::format("vrpark: {} frames, {:.2f} s; {} of {} checks held; {} bad lines{}{}\n", framesRun_,
                        Now() - startTime_, passed_, checks, errors_,
                        notRun_ ? fmt::format("; {} lines not run", notRun_) : std::string(),
                        contentFailed_ ? "; the content could not start" : "");
    out_.flush();
    return contentFailed_ || failed_ || errors_ || notRun_ ? 1 : 0;
}

// With a window the frames run on their own; console lines are read on a thread of their own
// and run between two frames.
void Runner::RunWindowed(std::istream* console) {
    struct Queue {
        std::mutex m;
        std::vector<std::string> lines;
    };
    // Shared with the reader thread, which is detached and may still be waiting for a line after
    // this method has returned. Shared ownership keeps the queue alive for it.
    auto q = std::make_shared<Queue>();
    if (console) {
        std::thread([q, console] {
            std::string text;
            while (std::getline(*console, text)) {
                std::lock_guard<std::mutex> l(q->m);
                q->lines.push_back(text);
            }
        }).detach();
    }
    while (!stopped_) {
        std::vector<std::string> lines;
        {
            // The lock covers only the swap, so the reader can go on queueing while the commands
            // run on this thread.
            std::lock_guard<std::mutex> l(q->m);
            lines.swap(q->lines);
        }
        for (const std::string& text : lines) {
            if (stopped_) break;
            ++line_;
            Execute(text);
        }
        StepOne();
    }
}

int Runner::Run(std::istream* console) {
    // Even a failed start goes through Finish, which prints the summary and returns 1.
    if (!Start()) return Finish();
    if (window_ && options_.script.empty()) {
        RunWindowed(console);
        return Finish();
    }
    if (!options_.script.empty()) {
        std::error_code ec;
        std::ifstream f;
        // Opening a directory as a stream can succeed on some systems and fail only when read.
        // Leaving the stream closed sends it to the error below.
        if (!std::filesystem::is_directory(options_.script, ec)) f.open(options_.script);
        if (!f.is_open() || !f) {
            Log::Errorf("The script '{}' could not be read", options_.script);
            ++errors_;
        } else {
            RunLines(f, options_.script, false);
            // Tells a read error from the normal end of the file; either one ends RunLines.
            if (f.bad()) {
                Log::Errorf("The script '{}' could not be read to its end", options_.script);
                ++errors_;
            }
        }
        // After the script the window goes on running frames until it is closed, the app quits or
        // a bound is reached. The console is not read.
        if (window_) RunWindowed(nullptr);
    } else if (console) {
        RunLines(*console, "the console", options_.interactive);
    }
    return Finish();
}

int ParseCommandLine(int argc, char** argv, RunnerOptions& o) {
    CLI::App app{"vrpark: the VR park, run headless and driven by the command language"};
    app.add_option("--content", o.content, "The content folder")->capture_default_str();
    app.add_option("--settings", o.settings, "The stored settings file (default: under the user's data folder)");
    app.add_option("--scene", o.scene, "The scene to start in (default: build index 0)");
    app.add_option("--fps", o.fps, "Frames per second of the clock")->capture_default_str()->check(
        CLI::Range(1.0f, 1000.0f));
    app.add_flag("--realtime", o.realtime, "Pace frames to the wall clock");
    app.add_option("--script", o.script, "Read the commands from this file instead of the console");
    // Plain variables take the parsed numbers, and the optionals are filled only when the option
    // was given. That keeps "--frames 0" distinct from no bound at all.
    double seconds = 0;
    int64_t frames = 0;
    // NaN slips through a range check (every comparison is false), so the test is written out.
    auto* sec = app.add_option("--seconds", seconds, "Run this many seconds, then stop")
                    ->check(CLI::Validator(
                        [](std::string& text) -> std::string {
                            double v = 0;
                            if (ParseDouble(text, v) && v > 0 && v <= kMaxRunSeconds) return {};
                            return fmt::format("the length must be a number of seconds above 0 and at most {:g}",
                                               kMaxRunSeconds);
                        },
                        "SECONDS"));
    auto* fr = app.add_option("--frames", frames, "Run this many frames, then stop")->check(CLI::NonNegativeNumber);
    app.add_flag("--open-urls", o.openUrls, "Hand opened addresses to the desktop (xdg-open)");
    app.add_option("--server", o.server, "HOST:PORT of the vrpark-room server (default: the loopback room)");
    app.add_option("--seed", o.seed, "Seed of the random numbers (default: from the system's entropy)");
    std::vector<std::string> platforms;
    for (RuntimePlatform p : Application::AllPlatforms()) platforms.emplace_back(Application::PlatformName(p));
    app.add_option("--platform", o.platform, "Run as on this platform (a handheld one: Android, IPhonePlayer, ...)")
        ->check(CLI::IsMember(platforms));
    app.add_flag("--window", o.window, "Show the park in a desktop window (mouse-look, keys, game controller)");
    app.add_option("--view", o.view, "stereo: the headset's two eyes through its lenses; mono: one view")
        ->capture_default_str()
        ->check(CLI::IsMember({"stereo", "mono"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports help through an exception too; exit() prints the text and gives 0 for help
        // and nonzero for bad arguments.
        return app.exit(e);
    }
    if (sec->count()) o.seconds = seconds;
    if (fr->count()) o.frames = frames;
    return -1;
}

int RunMain(int argc, char** argv) {
    RunnerOptions o;
    int rc = ParseCommandLine(argc, argv, o);
    if (rc >= 0) return rc;
    bool inTerminal = isatty(STDIN_FILENO);
    o.progress = isatty(STDOUT_FILENO);
    // Without a script the console is read from a terminal, or when no bound is set. With
    // "--seconds 5" and piped input it is left alone, so the run need not wait for that input to
    // end.
    bool console = o.script.empty() && (inTerminal || (!o.seconds && !o.frames));
    // Prompts are shown only when commands are typed at a terminal, not when they are piped in.
    o.interactive = console && inTerminal;
    Runner r(o, std::cout);
    return r.Run(console ? &std::cin : nullptr);
}

}  // namespace runner
