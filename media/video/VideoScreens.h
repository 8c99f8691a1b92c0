#pragma once
// Video screens: buttons that each start one video on the screen, with a loading panel from the
// choice until the first frame shows, and the buttons back at the end.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/services/VideoPlayer.h"

namespace park {
using namespace engine;

// On the screen object, beside its video player.
class CanvasVideosController : public Behaviour {
public:
    Ref<VideoPlayer> Videoplayer;
    Ref<Entity> CanvasControl;
    Ref<Entity> CanvasLoading;

    void Start();
    void OnReady();
    void OnFirstFrameReady();
    void OnEnd();
    void OnResize();
    void OnError(int errorCode, int errorCodeExtra);

    REFLECT(CanvasVideosController) {
        c.FIELD(Videoplayer).FIELD(CanvasControl).FIELD(CanvasLoading);
        c.OP(OnReady).OP(OnFirstFrameReady).OP(OnEnd).OP(OnResize);
    }
};

// On each video button.
class ButtonVideoController : public Behaviour {
public:
    Ref<Entity> VideoController;
    Ref<Entity> CanvasControl;
    Ref<Entity> CanvasLoading;
    Ref<VideoPlayer> Videoplayer;
    std::string videoURL;

    void Start();
    void StartVideo();

    REFLECT(ButtonVideoController) {
        c.FIELD(VideoController).FIELD(CanvasControl).FIELD(CanvasLoading).FIELD(Videoplayer).FIELD(videoURL);
        c.OP(StartVideo);
    }
};

}  // namespace park
