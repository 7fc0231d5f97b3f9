/*
 * Imitates playback, recording and timers on a millisecond clock, m_now, that advance() moves.
 * Outputs, inputs and tickers share one State; outputs and tickers also list themselves there, so
 * advance() can find the next one due, set the clock to that moment and let it emit its signal.
 * Outputs log their spans in the back end, and positions are worked out from elapsed time.
 */
#include "audio/FakeAudioBackend.h"

#include <QPointer>

#include <limits>

namespace Audio {

class FakeOutput;
class FakeTicker;
class FakeInput;

// Held by the back end and by each device it made, so a device may outlive the back end: backend
// is then nullptr and now() gives 0. The lists hold plain pointers, which the devices' destructors
// remove.
struct FakeAudioBackend::State {
    FakeAudioBackend* backend = nullptr;
    QList<FakeOutput*> outputs;
    QList<FakeTicker*> tickers;
    std::function<int16_t(int64_t, int)> microphone;
    int64_t now() const { return backend ? backend->m_now : 0; }
};

class FakeOutput : public PcmOutput {
public:
    explicit FakeOutput(std::shared_ptr<FakeAudioBackend::State> s) : m_state(std::move(s))
    {
        m_state->outputs.append(this);
    }
    ~FakeOutput() override
    {
        stop();
        m_state->outputs.removeAll(this);
    }

    void start(std::shared_ptr<const PcmBuffer> pcm, int64_t firstFrame, int64_t endFrame) override
    {
        stop();
        m_rate = pcm->sampleRate;
        // The range is cut to the buffer: with 1000 frames, 200 to 5000 leaves 800. At a positive
        // rate, an empty or reversed range gives 0 frames and ends at the next advance().
        m_total = std::max<int64_t>(0, std::min(endFrame, pcm->frames()) - std::max<int64_t>(firstFrame, 0));
        m_accumulatedMs = 0;
        m_resumedAt = m_state->now();
        m_active = true;
        m_paused = false;
        if (m_state->backend) {
            FakeAudioBackend::PlayedSpan span;
            span.sampleRate = m_rate;
            span.firstFrame = firstFrame;
            span.endFrame = endFrame;
            span.startedAtMs = m_state->now();
            span.gain = m_gain;
            m_state->backend->m_played.append(span);
            // An index, not a pointer: later spans may move the list's storage.
            m_span = m_state->backend->m_played.size() - 1;
        }
    }
    void pause() override
    {
        if (!m_active || m_paused)
            return;
        m_accumulatedMs += m_state->now() - m_resumedAt;
        m_paused = true;
    }
    void resume() override
    {
        if (!m_active || !m_paused)
            return;
        m_paused = false;
        m_resumedAt = m_state->now();
    }
    void stop() override
    {
        // The span is closed while m_active is still set, as playedFrames() counts the running
        // stretch only then.
        if (m_active)
            closeSpan(false);
        m_active = false;
    }
    int64_t playedFrames() const override
    {
        if (m_rate <= 0)
            return 0;
        const int64_t ms = m_accumulatedMs + ((m_active && !m_paused) ? m_state->now() - m_resumedAt : 0);
        // Rounded down and capped: 250 ms at 44100 is 11025 frames.
        return std::min(m_total, ms * m_rate / 1000);
    }
    bool isActive() const override { return m_active; }
    void setGain(float gain) override
    {
        m_gain = gain;
        if (m_state->backend && m_span >= 0 && m_span < m_state->backend->m_played.size())
            m_state->backend->m_played[m_span].gain = gain;
    }

    /// When the last frame will have been played; max when paused or idle.
    int64_t finishAt() const
    {
        if (!m_active || m_paused || m_rate <= 0)
            return std::numeric_limits<int64_t>::max();
        // Rounded up so that every frame has been played by then: 1000 frames at 44100 need 23 ms,
        // as 22 ms cover only 970.
        const int64_t needMs = (m_total * 1000 + m_rate - 1) / m_rate;
        return m_resumedAt + std::max<int64_t>(0, needMs - m_accumulatedMs);
    }
    void finish()
    {
        closeSpan(true);
        m_active = false;
        // Emitted last, so a handler may start() this output again without its new state being
        // overwritten.
        emit finished();
    }

private:
    void closeSpan(bool finishedNormally)
    {
        if (!m_state->backend || m_span < 0 || m_span >= m_state->backend->m_played.size())
            return;
        auto& span = m_state->backend->m_played[m_span];
        span.endedAtMs = m_state->now();
        span.framesPlayed = playedFrames();
        span.finished = finishedNormally;
        m_span = -1;
    }

    std::shared_ptr<FakeAudioBackend::State> m_state;
    int64_t m_total = 0, m_accumulatedMs = 0, m_resumedAt = 0;
    qsizetype m_span = -1;
    int m_rate = 0;
    float m_gain = 1.0f;
    bool m_active = false, m_paused = false;
};

class FakeInput : public PcmInput {
public:
    explicit FakeInput(std::shared_ptr<FakeAudioBackend::State> s) : m_state(std::move(s)) {}
    bool start(int sampleRate, int channels) override
    {
        m_rate = sampleRate;
        m_channels = std::max(1, channels);
        m_taken = 0;
        m_accumulatedMs = 0;
        m_resumedAt = m_state->now();
        m_active = true;
        m_paused = false;
        return true;
    }
    void pause() override
    {
        if (m_active && !m_paused) {
            m_accumulatedMs += m_state->now() - m_resumedAt;
            m_paused = true;
        }
    }
    void resume() override
    {
        if (m_active && m_paused) {
            m_paused = false;
            m_resumedAt = m_state->now();
        }
    }
    void stop() override
    {
        // Folds the running time into m_accumulatedMs, so sound captured before the stop can still
        // be taken.
        pause();
        m_active = false;
    }
    QVector<int16_t> takeCaptured() override
    {
        const int64_t ms = m_accumulatedMs + ((m_active && !m_paused) ? m_state->now() - m_resumedAt : 0);
        // Counted from the whole elapsed time, so rounding does not add up: at 16000, calls after
        // 10 and 25 ms give frames 0 to 159 and 160 to 399.
        const int64_t upTo = ms * m_rate / 1000;
        QVector<int16_t> out;
        out.reserve((upTo - m_taken) * m_channels);
        for (int64_t f = m_taken; f < upTo; ++f)
            for (int c = 0; c < m_channels; ++c)
                out.append(m_state->microphone ? m_state->microphone(f, c) : int16_t(0));
        m_taken = std::max(m_taken, upTo);
        return out;
    }

private:
    std::shared_ptr<FakeAudioBackend::State> m_state;
    int m_rate = 0, m_channels = 1;
    int64_t m_taken = 0, m_accumulatedMs = 0, m_resumedAt = 0;
    bool m_active = false, m_paused = false;
};

class FakeTicker : public Ticker {
public:
    explicit FakeTicker(std::shared_ptr<FakeAudioBackend::State> s) : m_state(std::move(s))
    {
        m_state->tickers.append(this);
    }
    ~FakeTicker() override { m_state->tickers.removeAll(this); }
    void start(int intervalMs) override
    {
        // At least 1 ms: an interval of 0 would stay due at the same moment and hold advance()
        // there.
        m_interval = std::max(1, intervalMs);
        m_due = m_state->now() + m_interval;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int64_t due() const { return m_active ? m_due : std::numeric_limits<int64_t>::max(); }
    void fire()
    {
        // The next time follows from the last due time, so ticks do not drift, and it is set
        // before the signal so that a handler's start() or stop() holds.
        m_due += m_interval;
        emit timeout();
    }

private:
    std::shared_ptr<FakeAudioBackend::State> m_state;
    int m_interval = 100;
    int64_t m_due = 0;
    bool m_active = false;
};

FakeAudioBackend::FakeAudioBackend() : m_state(std::make_shared<State>())
{
    m_state->backend = this;
}

FakeAudioBackend::~FakeAudioBackend()
{
    m_state->backend = nullptr;
}

std::unique_ptr<PcmOutput> FakeAudioBackend::createOutput()
{
    return std::make_unique<FakeOutput>(m_state);
}

std::unique_ptr<PcmInput> FakeAudioBackend::createInput()
{
    return std::make_unique<FakeInput>(m_state);
}

std::unique_ptr<Ticker> FakeAudioBackend::createTicker()
{
    return std::make_unique<FakeTicker>(m_state);
}

void FakeAudioBackend::setMicrophone(std::function<int16_t(int64_t, int)> signal)
{
    m_state->microphone = std::move(signal);
}

// Events run one by one up to and including the target: with a 100 ms ticker and an output ending
// at 250, advance(250) from 0 fires at 100 and 200, then ends the output.
void FakeAudioBackend::advance(int64_t ms)
{
    const int64_t target = m_now + std::max<int64_t>(ms, 0);
    for (int guard = 0; guard < 10'000'000; ++guard) {
        int64_t best = std::numeric_limits<int64_t>::max();
        QPointer<FakeOutput> output;
        QPointer<FakeTicker> ticker;
        // Searched afresh each round, as a handler may have started, stopped or deleted devices.
        for (FakeOutput* o : m_state->outputs)
            if (o->finishAt() < best) {
                best = o->finishAt();
                output = o;
            }
        for (FakeTicker* t : m_state->tickers)
            if (t->due() < best) { // at the same moment an output's end comes first
                best = t->due();
                output = nullptr;
                ticker = t;
            }
        if (best > target)
            break;
        m_now = std::max(m_now, best);
        if (output)
            output->finish();
        else if (ticker)
            ticker->fire();
    }
    m_now = target;
}

bool FakeAudioBackend::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    int64_t waited = 0;
    // Moves in 10 ms steps and tests before each, so a timeout of 25 may pass 30 ms; a condition
    // already true moves nothing.
    while (!done() && waited < timeoutMs) {
        advance(10);
        waited += 10;
    }
    return done();
}

} // namespace Audio
