/*
 * Moves a screen between its choice panel and its loading panel around the events of a video
 * player. ButtonVideoController::StartVideo shows the loading panel and loads its URL into the
 * player on VideoController. CanvasVideosController listens to the player on its own object: it
 * starts playback when ready, drops the loading panel at the first frame and brings the choice
 * back at the end or on an error.
 */
#include "media/video/VideoScreens.h"

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(CanvasVideosController);
REGISTER(ButtonVideoController);

void CanvasVideosController::Start() {
    Videoplayer = GetComponent<VideoPlayer>();
    VideoPlayer& player = *Videoplayer;
    player.Ready.Add([this] { OnReady(); }, this);
    player.FirstFrameReady.Add([this] { OnFirstFrameReady(); }, this);
    player.Error.Add([this](int code, int extra) { OnError(code, extra); }, this);
    player.End.Add([this] { OnEnd(); }, this);
}

void CanvasVideosController::OnReady() {
    // Sets both panels again, so a video made ready without StartVideo looks the same.
    CanvasControl->SetActive(false);
    CanvasLoading->SetActive(true);
    Videoplayer->Play();
}

void CanvasVideosController::OnFirstFrameReady() { CanvasLoading->SetActive(false); }

void CanvasVideosController::OnEnd() {
    CanvasLoading->SetActive(false);
    CanvasControl->SetActive(true);
}

void CanvasVideosController::OnResize() {}

void CanvasVideosController::OnError(int errorCode, int errorCodeExtra) {
    // A video that cannot play gives the choice back, or the screen would hang on loading.
    Log::Errorf("CanvasVideosController on '{}': the video could not play (error {}, {})", entity().Path(),
                errorCode, errorCodeExtra);
    CanvasLoading->SetActive(false);
    CanvasControl->SetActive(true);
}

void ButtonVideoController::Start() { Videoplayer = VideoController->GetComponent<VideoPlayer>(); }

void ButtonVideoController::StartVideo() {
    VideoPlayer& player = *Videoplayer;
    player.Stop();
    // Switched before Load: should that report an error at once, OnError has the last word on the
    // panels.
    CanvasControl->SetActive(false);
    CanvasLoading->SetActive(true);
    player.Unload();
    player.Load(videoURL);
}

}  // namespace park
