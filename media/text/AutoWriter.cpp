/*
 * Reveals text over time in two unrelated ways. AutoWriter decodes its text file in Start; then
 * each Update brings the renderer in line with TextActive, runs out the start delay and lets
 * TypeUpdate spend the elapsed time in steps that append the characters at CurrentIndex to the
 * mesh. Past the end it loops or wakes the next writer in the chain. TextHelper counts ticks in a
 * routine that restarts itself, and OnGUI draws that many characters of the page in tempMes.
 */
#include "media/text/AutoWriter.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/reflect/Register.h"
#include "engine/render/Renderer.h"

namespace park {

REGISTER(AutoWriter);
REGISTER(TextHelper);

void AutoWriter::Start() {
    // The opposite of TextActive, so that the first UpdateTextActive sees a difference and applies
    // the state to the renderer.
    IsRunning = !TextActive;
    if (MyTextFile) {
        LoadedText = MyTextFile->text;
        chars_ = Utf8::Decode(LoadedText);
        TextLength = int(chars_.size());
    } else {
        PrintError(2);
    }
    if (ClearTextMeshStringAtStart) {
        if (TextMeshLink) TextMeshLink->text.clear();
        else PrintError(3);
    }
    // Puts the timer past the delay at once; from 0 the test 0 > 0 would fail and cost a frame.
    if (StartDelay <= 0) StartDelayTimer = 1;
    if (ChainNext) {
        if (!NextChain) PrintError(4);
        else NextChain->TurnOffForChain();
    }
    // An interval of 0 or less would repeat the typing step without end in one frame.
    if (!(TypeInterval > 0)) {
        // The negated test brings NaN here too.
        Log::Errorf("AutoWriter on '{}': TypeInterval {} is not positive; it types one step a frame",
                    entity().Path(), TypeInterval);
        oneStepPerFrame_ = true;
    }
}

void AutoWriter::Update() {
    if (!UpdateTextActive()) return;
    if (StartDelayTimer > StartDelay) TypeUpdate();
    else StartDelayTimer = UpdateTimer(StartDelayTimer, StartDelayGlobal);
}

bool AutoWriter::UpdateTextActive() {
    // IsRunning is the state last applied to the renderer. It changes only once a renderer is
    // found, so a missing one is tried again next frame.
    if (IsRunning != TextActive && TextMeshLink) {
        if (auto* r = TextMeshLink->GetComponent<Renderer>()) {
            r->SetEnabled(TextActive);
            IsRunning = TextActive;
        }
    }
    return TextActive;
}

void AutoWriter::TypeUpdate() {
    if (LoopTextRead || CurrentIndex < TextLength) {
        IntervalTimer = UpdateTimer(IntervalTimer, TypeIntervalGLobal);
        // Allows one sound per frame, however many characters the loop below types.
        SoundHasBeenMadeThisFrame = false;
        if (oneStepPerFrame_) {
            IntervalTimer = 0;
            if (TypeWholeWords) PrintOutWord();
            else PrintOutChar();
            return;
        }
        // One frame may take several steps: with an interval of 0.2 and 0.5 on the timer, two run
        // and 0.1 is kept for later frames.
        while (IntervalTimer > TypeInterval) {
            IntervalTimer -= TypeInterval;
            if (TypeWholeWords) PrintOutWord();
            else PrintOutChar();
        }
        return;
    }
    // Reached on the first update after the text has run out. The TextActive test keeps a next
    // writer that is already typing from being rewound each frame while this one stays on.
    if (ChainNext && NextChain && !NextChain->TextActive) {
        NextChain->TextActive = true;
        NextChain->ResetReadOut();
        TextActive = !TurnSelfOffIfCallChain;
    }
}

float AutoWriter::UpdateTimer(float Timer, bool IsGlobal) {
    // Real time is the unscaled frame time: dividing by the time scale gave NaN at scale 0.
    return Timer + (IsGlobal ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// The sound comes first because PlaySoundEffect reads the character at CurrentIndex, which then
// moves on. Callers must have checked that CurrentIndex is below TextLength.
void AutoWriter::TypeOne() {
    PlaySoundEffect();
    if (TextMeshLink) Utf8::Append(TextMeshLink->text, chars_[size_t(CurrentIndex)]);
    ++CurrentIndex;
}

void AutoWriter::Clear() {
    if (TextMeshLink) TextMeshLink->text.clear();
}

// Rewinding for a loop takes a step of its own; the first character follows in the next one.
void AutoWriter::PrintOutChar() {
    if (CurrentIndex < TextLength) {
        TypeOne();
    } else if (LoopTextRead) {
        if (LoopClear) Clear();
        CurrentIndex = 0;
    }
}

// Types at least one character and stops before the next one found in NotWordChar. With a space
// there, "to be" comes out as "to" and then " be": the separator opens the following step.
void AutoWriter::PrintOutWord() {
    while (true) {
        if (CurrentIndex < TextLength) {
            TypeOne();
        } else {
            if (LoopTextRead) {
                if (LoopClear) Clear();
                CurrentIndex = 0;
            }
            return;
        }
        if (CurrentIndex >= TextLength) return;
        if (CheckContains(NotWordChar, chars_[size_t(CurrentIndex)])) return;
    }
}

// The flag is cleared once for the whole rest, so finishing the text makes one sound at most.
void AutoWriter::CompletePrintOut() {
    SoundHasBeenMadeThisFrame = false;
    while (CurrentIndex < TextLength) TypeOne();
}

// The timers keep their values, so a start delay that has run out is not waited for again.
void AutoWriter::ResetReadOut() {
    CurrentIndex = 0;
    if (ResetChainAtStart) Clear();
}

void AutoWriter::TurnOffForChain() {
    TextActive = false;
    if (ClearTextMeshStringAtStart) Clear();
}

void AutoWriter::PlaySoundEffect() {
    if (SoundHasBeenMadeThisFrame || CurrentIndex >= TextLength) return;
    char32_t ch = chars_[size_t(CurrentIndex)];
    List<Ref<AudioSource>>* list = nullptr;
    int code = 0;
    // The special list wins over NoSound: by default a line break is in both, and it sounds once
    // UseSpecialSound is set.
    if (UseSpecialSound && CheckContains(SpecialSound, ch)) {
        list = &SpecialTypeSound;
        code = 0;
    } else {
        if (!SoundOnEveryChar || CheckContains(NoSound, ch)) return;
        list = &TypeSound;
        code = 1;
    }
    if (list->empty()) {
        PrintError(code);
        return;
    }
    // Set before the source is picked, so an empty entry is not reported again for further
    // characters in this frame.
    SoundHasBeenMadeThisFrame = true;
    // Every entry can play, the last one too.
    int index = list->size() == 1 ? 0 : Random::Range(0, list->Count());
    AudioSource* source = (*list)[size_t(index)].Get();
    if (!source) {
        PrintError(code);
        return;
    }
    if (source->clip) source->PlayOneShot(source->clip);
}

bool AutoWriter::CheckContains(const std::string& IsIn, char32_t LookFor) { return Utf8::Contains(IsIn, LookFor); }

void AutoWriter::PrintError(int ErrorCode) {
    static const char* const kMessages[] = {" Special Sound Not Found!", " Type Sound Not Found!",
                                            " Text File Not Found!", " Text Mesh Not Found!", " Chain Not Found!"};
    if (ErrorCode < 0 || ErrorCode > 4) return;
    Log::Info(fmt::format("Auto Writer ERROR CODE: {} {}{}", ErrorCode, entity().name, kMessages[ErrorCode]));
}

void TextHelper::Start() {
    No_Cur_Lines = 0;
    if (Message.empty()) Log::Errorf("TextHelper on '{}': no Message to show", entity().Path());
    tempMes = Message.empty() ? std::string() : Message[0];
    DoneAnimation = false;
    current_index = max = total_max = 0;
    StartRoutine(UpdateAnimation(), "UpdateAnimation");
}

Routine TextHelper::UpdateAnimation() {
    // A wait of 0 or less still waits a frame: one tick per frame, never a hang.
    co_await Wait{SlowTheSpeed};
    // max counts within the current message and total_max over the whole page. A message of 3
    // characters moves on at the fourth tick, and that extra tick covers the line break NextMes
    // adds.
    ++max;
    ++total_max;
    if (!Message.empty() && int(Utf8::Length(Message[size_t(current_index)])) < max) NextMes();
    StartRoutine(UpdateAnimation(), "UpdateAnimation");
}

void TextHelper::NextMes() {
    DoneAnimation = false;
    // The last message stays current, so later ticks end here again.
    if (current_index >= Message.Count() - 1) {
        DoneAnimation = true;
        return;
    }
    max = 0;
    ++current_index;
    tempMes += "\n" + Message[size_t(current_index)];
    ++No_Cur_Lines;
    // With No_Lines at 2, the second message makes No_Cur_Lines 1 and joins the page, as 2 < 2
    // fails; the third makes it 2, and 2 < 3 starts a new page.
    if (No_Lines < No_Cur_Lines + 1) {
        tempMes = Message[size_t(current_index)];
        max = total_max = 0;
        No_Cur_Lines = 0;
    }
}

void TextHelper::Update() {
    if (Input::GetKeyDown(KeyCode::Return) && DoneAnimation) {
        DoneAnimation = false;
        max = total_max = 0;
        tempMes.clear();
    }
}

void TextHelper::OnGUI() {
    if (Message.empty()) return;
    Rect area(pos.x, pos.y, float(Screen::Width()), float(Screen::Height()));
    GUI::TextArea(area, Utf8::Prefix(tempMes, size_t(total_max < 0 ? 0 : total_max)), style);
}

}  // namespace park
