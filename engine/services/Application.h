#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGL, WP8Player, BlackBerryPlayer };

// The running application as behaviours see it.
namespace Application {

// Opens an http, https or mailto address. Anything else (javascript:, file:, a bare word) is
// refused with a log line. Accepted addresses are recorded and logged; they go to the
// desktop's opener only when SetOpenExternally(true) asked for it. False when refused.
bool OpenURL(std::string_view url);
// The addresses accepted so far, in order.
const std::vector<std::string>& OpenedUrls();
void ClearOpenedUrls();
void SetOpenExternally(bool on);
bool OpenExternally();
// The program that receives an accepted address as its only argument ("xdg-open"); it is
// started directly with an argument vector, never through a shell.
void SetUrlOpener(std::string program);
// Waits for the openers started so far (tests, and the end of a run).
void WaitForOpeners();

// Asks the running world to stop after this frame.
void Quit();

RuntimePlatform Platform();
// Makes Platform() report another platform (a handheld one, say) until ResetPlatform.
void SetPlatform(RuntimePlatform p);
void ResetPlatform();
bool IsMobilePlatform();
const char* PlatformName(RuntimePlatform p);
const std::vector<RuntimePlatform>& AllPlatforms();
// By the name PlatformName gives; false for any other.
bool ParsePlatform(std::string_view name, RuntimePlatform& out);

// Frames per second the real-time clock paces to; -1 keeps the run's own rate.
inline int targetFrameRate = -1;
// Whether the app keeps running while it has no focus (kept for behaviours that set it).
inline bool runInBackground = false;

// Where the app keeps its files: the folder of the stored settings.
const std::string& persistentDataPath();
void SetPersistentDataPath(std::string path);

}  // namespace Application

}  // namespace engine
