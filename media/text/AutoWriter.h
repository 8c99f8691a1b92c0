#pragma once
// Texts that type themselves out into a 3D text mesh, a character or a word per interval, with
// typing sounds, a start delay, looping, and chains that hand over to the next writer.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Gui.h"

namespace park {
using namespace engine;

class AutoWriter : public Behaviour {
public:
    bool TextActive = true;
    bool IsRunning = false;
    Ref<TextMesh> TextMeshLink;
    std::shared_ptr<TextAsset> MyTextFile;
    List<Ref<AudioSource>> TypeSound;
    List<Ref<AudioSource>> SpecialTypeSound;
    float StartDelay = 0;
    bool StartDelayGlobal = false;
    float TypeInterval = 0.2f;
    bool TypeIntervalGLobal = false;
    bool LoopTextRead = false;
    bool LoopClear = false;
    bool ClearTextMeshStringAtStart = true;
    bool SoundOnEveryChar = false;
    bool UseSpecialSound = false;
    std::string NoSound = "\n ";
    std::string SpecialSound = "\n";
    bool TypeWholeWords = false;
    std::string NotWordChar = "\n ";
    std::string LoadedText;
    int TextLength = 0;  // in characters (code points)
    int CurrentIndex = 0;
    float StartDelayTimer = 0;
    float IntervalTimer = 0;
    bool SoundHasBeenMadeThisFrame = false;
    bool ChainNext = false;
    Ref<AutoWriter> NextChain;
    bool ResetChainAtStart = true;
    bool TurnSelfOffIfCallChain = true;

    void Start();
    void Update();

    bool UpdateTextActive();
    void TypeUpdate();
    float UpdateTimer(float Timer, bool IsGlobal);
    void PrintOutChar();
    void PrintOutWord();
    void CompletePrintOut();
    void ResetReadOut();
    void TurnOffForChain();
    void PlaySoundEffect();
    bool CheckContains(const std::string& IsIn, char32_t LookFor);
    void PrintError(int ErrorCode);

    REFLECT(AutoWriter) {
        c.FIELD(TextActive)
            .FIELD(IsRunning)
            .FIELD(TextMeshLink)
            .FIELD(MyTextFile)
            .FIELD(TypeSound)
            .FIELD(SpecialTypeSound)
            .FIELD(StartDelay)
            .FIELD(StartDelayGlobal)
            .FIELD(TypeInterval)
            .FIELD(TypeIntervalGLobal)
            .FIELD(LoopTextRead)
            .FIELD(LoopClear)
            .FIELD(ClearTextMeshStringAtStart)
            .FIELD(SoundOnEveryChar)
            .FIELD(UseSpecialSound)
            .FIELD(NoSound)
            .FIELD(SpecialSound)
            .FIELD(TypeWholeWords)
            .FIELD(NotWordChar)
            .FIELD(LoadedText)
            .FIELD(TextLength)
            .FIELD(CurrentIndex)
            .FIELD(StartDelayTimer)
            .FIELD(IntervalTimer)
            .FIELD(SoundHasBeenMadeThisFrame)
            .FIELD(ChainNext)
            .FIELD(NextChain)
            .FIELD(ResetChainAtStart)
            .FIELD(TurnSelfOffIfCallChain)
            .OP(UpdateTextActive)
            .OP(TypeUpdate)
            .OP(PrintOutChar)
            .OP(PrintOutWord)
            .OP(CompletePrintOut)
            .OP(ResetReadOut)
            .OP(TurnOffForChain)
            .OP(PlaySoundEffect)
            .OP(PrintError);
    }

private:
    void TypeOne();  // the character at CurrentIndex, with its sound
    void Clear();

    std::vector<char32_t> chars_;  // LoadedText as characters
    bool oneStepPerFrame_ = false;  // a TypeInterval that cannot bound the typing loop
};

// Messages revealed a character per tick in a text area of the immediate-mode GUI, a number of
// messages per page; Return clears the last page.
class TextHelper : public Behaviour {
public:
    List<std::string> Message;
    float SlowTheSpeed = 0.05f;
    int No_Lines = 1;
    Vector2 pos;
    GUIStyle style;
    int max = 0;
    int total_max = 0;
    int current_index = 0;
    int No_Cur_Lines = 0;
    bool DoneAnimation = false;
    std::string tempMes;

    void Start();
    void Update();
    void OnGUI();
    void NextMes();
    Routine UpdateAnimation();

    REFLECT(TextHelper) {
        c.FIELD(Message)
            .FIELD(SlowTheSpeed)
            .FIELD(No_Lines)
            .FIELD(pos)
            .FIELD(style)
            .FIELD(max)
            .FIELD(total_max)
            .FIELD(current_index)
            .FIELD(No_Cur_Lines)
            .FIELD(DoneAnimation)
            .FIELD(tempMes)
            .OP(NextMes)
            .OP(UpdateAnimation);
    }
};

}  // namespace park
