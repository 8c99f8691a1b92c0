/*
 * Checks which addresses Application::OpenURL accepts, what it records and logs, and what reaches
 * an external opener program. It also covers quitting, the reported platform and the data folder.
 * An accepted address is always recorded, but a process is started only when opening externally is
 * switched on. These settings are static and outlast a test, so the tests put them back, through
 * RecordingOpener's destructor or by hand. WaitForOpeners must come before any look at an opener's
 * output or failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Application.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Records every argument it is started with, one a line, and nothing else.
struct RecordingOpener {
    // The process id keeps test processes running at the same time out of each other's folders. It
    // must be declared before "out", which is built from it.
    fs::path dir = fs::temp_directory_path() / ("vrpark-opener-" + std::to_string(::getpid()));
    fs::path out = dir / "args.txt";
    RecordingOpener() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path script = dir / "opener";
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete on disk before it can be run. It prints one argument per line, so an address
        // split into several would show as extra lines.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
                              << "'\n";
        // A newly written file isn't executable, and the opener is started as a program.
        fs::permissions(script, fs::perms::owner_all);
        Application::SetUrlOpener(script.string());
    }
    // Puts back the empty opener and the switched-off state, so a later test doesn't start a
    // script that has been deleted.
    ~RecordingOpener() {
        Application::SetUrlOpener("");
        Application::SetOpenExternally(false);
        fs::remove_all(dir);
    }
    std::string Args() const {
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};
}  // namespace

TEST(Application, OpenURLTakesOnlyWebAndMailAddresses) {
    struct Case {
        const char* url;
        bool accepted;
        const char* why;  // in the refusal line
    } cases[] = {
        {"https://example.com", true, ""},
        {"http://example.com/a?b=c&d=e#f", true, ""},
        {"HTTPS://Example.com", true, ""},
        {"mailto:someone@example.com", true, ""},
        {"http://x; rm -rf /", true, ""},
        {"javascript:alert(1)", false, "'javascript' is not allowed"},
        {"file:///etc/passwd", false, "'file' is not allowed"},
        {"ftp://example.com", false, "'ftp' is not allowed"},
        {"data:text/html,<b>x</b>", false, "'data' is not allowed"},
        {"example.com", false, "no scheme"},
        {"", false, "empty"},
        {":nothing", false, "no scheme"},
        {"http://", false, "no host"},
        {"http:example.com", false, "no host"},
        {"https:///etc/passwd", false, "no host"},
        {"mailto:", false, "no recipient"},
        {"http://a\nrm -rf /", false, "control characters"},
    };
    for (const Case& c : cases) {
        // The list of opened addresses grows across calls, so it is emptied for each row to let
        // the size checks below mean this row alone.
        Application::ClearOpenedUrls();
        LogCapture log;
        EXPECT_EQ(Application::OpenURL(c.url), c.accepted) << c.url;
        // Accepted or refused, a call writes exactly one line: Info with the address, or an error
        // with the reason.
        ASSERT_EQ(log.Lines().size(), 1u) << c.url;
        if (c.accepted) {
            ASSERT_EQ(Application::OpenedUrls().size(), 1u);
            EXPECT_EQ(Application::OpenedUrls()[0], c.url);
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
            EXPECT_EQ(log.Count(c.url), 1);
        } else {
            EXPECT_TRUE(Application::OpenedUrls().empty()) << c.url;
            EXPECT_EQ(log.Errors(), 1);
            EXPECT_EQ(log.Count(c.why), 1) << c.url << ": " << log.Lines()[0].text;
        }
    }
    Application::ClearOpenedUrls();
}

TEST(Application, AnAcceptedAddressReachesTheOpenerAsOneArgumentAndNoShell) {
    RecordingOpener opener;
    fs::path pwned = opener.dir / "pwned";
    // Contains spaces, a semicolon and both forms of command substitution. A shell anywhere on the
    // way would split the text or create the "pwned" file; passed directly, it arrives as one
    // unchanged line.
    std::string tricky = "http://x; rm -rf / $(touch " + pwned.string() + ") `touch " + pwned.string() + "`";
    Application::SetOpenExternally(true);
    LogCapture log;
    ASSERT_TRUE(Application::OpenURL(tricky));
    // The opener is a separate process, so its output file may not be complete until this returns.
    Application::WaitForOpeners();
    EXPECT_EQ(opener.Args(), tricky + "\n");
    EXPECT_FALSE(fs::exists(pwned));
    EXPECT_EQ(log.Errors(), 0);
    Application::ClearOpenedUrls();
}

TEST(Application, NothingIsHandedToTheDesktopUnlessAsked) {
    RecordingOpener opener;
    Application::SetOpenExternally(false);
    EXPECT_TRUE(Application::OpenURL("https://example.com"));
    // The two halves differ in what holds the opener back: first the switch is off for a good
    // address, then it is on for a refused one. Neither may create the output file.
    Application::SetOpenExternally(true);
    EXPECT_FALSE(Application::OpenURL("javascript:alert(1)"));
    Application::WaitForOpeners();
    EXPECT_FALSE(fs::exists(opener.out));
    EXPECT_EQ(Application::OpenedUrls(), std::vector<std::string>{"https://example.com"});
    Application::ClearOpenedUrls();
}

TEST(Application, AMissingOpenerIsALogLine) {
    Application::SetUrlOpener("/nonexistent/opener");
    Application::SetOpenExternally(true);
    LogCapture log;
    // The result says that the address was accepted, not that a program opened it. The failed
    // start is reported in the log instead, which is counted after the wait.
    EXPECT_TRUE(Application::OpenURL("https://example.com"));
    Application::WaitForOpeners();
    EXPECT_EQ(log.Count("/nonexistent/opener"), 1);
    Application::SetUrlOpener("");
    Application::SetOpenExternally(false);
    Application::ClearOpenedUrls();
}

TEST(Application, QuitAsksTheCurrentWorldToStop) {
    World w;
    EXPECT_FALSE(w.QuitRequested());
    // Takes no world: the request goes to the current one, here the World just constructed.
    Application::Quit();
    EXPECT_TRUE(w.QuitRequested());
}

TEST(Application, RunsAsADesktopLinuxPlatform) {
    EXPECT_EQ(Application::Platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::IsMobilePlatform());
    EXPECT_STREQ(Application::PlatformName(Application::Platform()), "LinuxPlayer");
}

TEST(Application, ASetPlatformIsReportedUntilResetAndNamesParseBack) {
    struct Case {
        RuntimePlatform p;
        bool mobile;
    } cases[] = {{RuntimePlatform::Android, true},   {RuntimePlatform::IPhonePlayer, true},
                 {RuntimePlatform::WP8Player, true}, {RuntimePlatform::BlackBerryPlayer, true},
                 {RuntimePlatform::WebGL, false},    {RuntimePlatform::WindowsPlayer, false}};
    for (const Case& c : cases) {
        Application::SetPlatform(c.p);
        EXPECT_EQ(Application::Platform(), c.p);
        EXPECT_EQ(Application::IsMobilePlatform(), c.mobile) << Application::PlatformName(c.p);
        RuntimePlatform back{};
        // Name and parser must stay inverses of each other, so a platform added to one has to be
        // added to the other.
        EXPECT_TRUE(Application::ParsePlatform(Application::PlatformName(c.p), back));
        EXPECT_EQ(back, c.p);
    }
    // Undoes the override for the whole process; without it later tests would see the last
    // platform of the table.
    Application::ResetPlatform();
    EXPECT_EQ(Application::Platform(), RuntimePlatform::LinuxPlayer);
    RuntimePlatform none{};
    EXPECT_FALSE(Application::ParsePlatform("Symbian", none));
}

TEST(Application, PersistentDataPathIsTheChosenFolder) {
    // Kept to be put back at the end, because the chosen folder is shared by the whole process.
    std::string before = Application::persistentDataPath();
    EXPECT_NE(before.find("vrpark"), std::string::npos);
    Application::SetPersistentDataPath("/tmp/park-data");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/park-data");
    Application::SetPersistentDataPath(before);
}
