#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/Commands.h"
#include "engine/core/Log.h"

namespace engine {
class World;
class Entity;
class InputSystem;
class Window;
struct PixelImage;
}  // namespace engine

namespace runner {

// The longest `wait` or `--seconds` the runner takes: far beyond any test, well inside the frame count.
constexpr double kMaxRunSeconds = 1e7;

struct RunnerOptions {
    std::string content = "content";
    std::string settings;  // empty: the default settings file
    std::string scene;     // empty: build index 0
    float fps = 60;        // frames per second of the virtual clock, and the real-time pace
    bool realtime = false;
    std::string script;  // empty: the console
    std::optional<double> seconds;
    std::optional<int64_t> frames;
    bool openUrls = false;
    // HOST:PORT of a vrpark-room server for the online mode; empty: the in-process loopback room.
    std::string server;
    // The process-wide random generator's seed; none: one from the system's entropy, logged.
    std::optional<uint32_t> seed;
    // The platform the app reports ("Android", ...); empty: the machine's own.
    std::string platform;
    // A progress line while scenes load (only sensible on a terminal).
    bool progress = false;
    // The console prompts (a terminal).
    bool interactive = false;
    // The log's lines go to the run's output, between the progress line and the commands' output.
    bool printLog = true;
    // Open a desktop window that shows every frame (and paces frames to the wall clock).
    bool window = false;
    // "stereo": the headset's two eyes through its lenses; "mono": one view.
    std::string view = "mono";
};

// Reads the command line into `out`. Returns -1 to go on, else the exit status (help, bad arguments).
int ParseCommandLine(int argc, char** argv, RunnerOptions& out);
// The whole program: the command line, then a run on the process's console.
int RunMain(int argc, char** argv);

// Runs the app headless: opens the stored settings and the content, loads the first scene, then
// steps frames as the command language asks, from a script or the console.
class Runner {
public:
    explicit Runner(RunnerOptions options, std::ostream& out);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The whole run: Start, every command of the script or the console, then Finish.
    int Run(std::istream* console);

    // Settings, content, world and first scene. False when the content cannot be used.
    bool Start();
    // Runs each line of `in` until it ends or the run stops.
    void RunLines(std::istream& in, std::string_view source, bool prompt);
    // One line of the command language. Failures and errors are printed and counted.
    CommandResult Execute(std::string_view line);
    // Runs out the frame or time bound, calls the quit hooks, saves the settings, prints the
    // summary. Returns the exit status: 0 when every check held and every line was good.
    int Finish();

    // --- for commands
    engine::World& world();
    engine::InputSystem& input();
    std::ostream& out() { return out_; }
    const RunnerOptions& options() const { return options_; }
    // One frame, or as many as `seconds` takes on the run's clock; nothing once the run stopped.
    void StepFrames(int64_t n);
    void StepSeconds(double seconds);
    // Quit was asked for, the bound was reached, or a `quit` command ran.
    bool Stopped() const { return stopped_; }
    // The app itself quit (a behaviour asked to), as opposed to a bound or the `quit` command.
    bool AppQuit() const { return appQuit_; }
    void Stop(std::string why);
    float FrameTime() const;
    double Now() const;  // seconds on the run's clock
    // An object by path "A/B/C" (from a scene root) or by name, active or not; active ones first.
    engine::Entity* FindObject(std::string_view nameOrPath) const;
    // Every line logged since the run started.
    const std::vector<engine::LogLine>& LogLines() const;
    // Calls `release` before the first frame that starts `seconds` from now; a later Release
    // of the same name runs it at once instead.
    void ReleaseLater(std::string name, double seconds, std::function<void()> release);
    bool ReleaseNow(std::string_view name);
    int LineNumber() const { return line_; }
    // The picture of the last `screenshot`; empty when there is none or it failed.
    engine::PixelImage& LastScreenshot() { return *screenshot_; }
    // The open window, or null.
    engine::Window* GetWindow() { return window_.get(); }

    int Passed() const { return passed_; }
    int Failures() const { return failed_; }
    int Errors() const { return errors_; }
    // Lines of the script that never ran because the run stopped before them.
    int NotRun() const { return notRun_; }
    int64_t FramesRun() const { return framesRun_; }
    bool ContentFailed() const { return contentFailed_; }

private:
    class RunLog;
    void PrintLog(engine::LogLevel level, std::string_view text);
    void StepOne();
    void ApplyReleases();
    void Progress();
    bool BoundReached() const;
    void RunWindowed(std::istream* console);

    RunnerOptions options_;
    std::ostream& out_;
    std::unique_ptr<RunLog> log_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::PixelImage> screenshot_;
    struct Pending {
        std::string name;
        double at;
        std::function<void()> release;
    };
    std::vector<Pending> releases_;
    bool started_ = false;
    bool finished_ = false;
    bool stopped_ = false;
    bool appQuit_ = false;
    bool contentFailed_ = false;
    bool progressShown_ = false;
    bool consoleWas_ = true;
    int line_ = 0;
    int passed_ = 0, failed_ = 0, errors_ = 0, notRun_ = 0;
    int64_t framesRun_ = 0;
    double startTime_ = 0;
    int pacedRate_ = 0;
};

}  // namespace runner
