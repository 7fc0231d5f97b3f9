#pragma once
// A back end for tests: nothing sounds; time is virtual and moves by advance(). Outputs report exactly
// the frames the clock allows, finish exactly at their last frame, and are logged; the microphone
// gives the samples of a function of the frame number.
#include "audio/AudioBackend.h"

#include <QList>

namespace Audio {

class FakeAudioBackend : public AudioBackend {
public:
    struct PlayedSpan {
        int sampleRate = 0;
        int64_t firstFrame = 0, endFrame = 0; ///< frames asked for
        int64_t startedAtMs = 0;
        int64_t endedAtMs = -1;               ///< -1 while playing
        int64_t framesPlayed = 0;             ///< when it ended (finished, stopped)
        bool finished = false;
        float gain = 1.0f;                    ///< the output's gain, as last set
    };

    FakeAudioBackend();
    ~FakeAudioBackend() override;

    std::unique_ptr<PcmOutput> createOutput() override;
    std::unique_ptr<PcmInput> createInput() override;
    std::unique_ptr<Ticker> createTicker() override;
    bool waitFor(const std::function<bool()>& done, int timeoutMs) override;
    int64_t nowMs() const override { return m_now; }

    /// Moves the clock on, firing timers and output ends in time order.
    void advance(int64_t ms);
    /// Every output started so far, oldest first.
    const QList<PlayedSpan>& played() const { return m_played; }
    /// The samples the microphone gives (frame number, channel → sample); silence by default.
    void setMicrophone(std::function<int16_t(int64_t frame, int channel)> signal);

    struct State;

private:
    std::shared_ptr<State> m_state;
    int64_t m_now = 0;
    QList<PlayedSpan> m_played;
    friend class FakeOutput;
    friend class FakeInput;
    friend class FakeTicker;
};

} // namespace Audio
