#include "speech/SpeechEngine.h"

#include "speech/VoiceSample.h"

SpeechEngine::SpeechEngine(AudioOutput& audio) : m_audio(audio) {
    m_words.Reset();
}

int32_t SpeechEngine::Speak(Stepper* stepper, const char* text, size_t length) {
    if (m_stepper != nullptr && m_stepper != stepper) {
        Stepper* previous = m_stepper;
        m_stepper = nullptr;
        previous->EndStepping();
    }
    m_stepper = stepper;
    return BeginSpeaking(m_state, m_words, m_index, m_settings, text, length);
}

SpeechStepResult SpeechEngine::Tick() {
    const SpeechStepResult result = SpeechStep(m_state, m_settings, &m_audio);
    if (result.endRun && m_stepper != nullptr) {
        Stepper* stepper = m_stepper;
        m_stepper = nullptr;
        stepper->EndStepping();
    }
    return result;
}

void SpeechEngine::Forget(const Stepper& stepper) {
    if (m_stepper == &stepper) m_stepper = nullptr;
}

void SpeechEngine::PrepareOutput() {
    if (!m_audio.IsReady()) PlaySample("IDW_S");
}

bool SpeechEngine::PlaySample(const char* name) {
    return PlayVoiceSample(m_audio, name);
}
