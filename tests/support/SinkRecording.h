#pragma once
// What the test sound server's sink plays, recorded back through the source that mirrors its
// monitor ("virtmic"), so that a test hears whether a sound really came out.
//
//   if (!soundServerThere())
//       GTEST_SKIP() << "no audio device (start the test sound server)";
//   SinkRecording sink(dir() + "heard.wav");
//   ASSERT_TRUE(sink.start());
//   ... play ...
//   sink.stop();
//   EXPECT_TRUE(sink.heardMoreThan(22050 / 20)) << "the line reached the sink";
#include "audio/AudioDevice.h"

#include <QString>
#include <gtest/gtest.h>

/// Whether Qt sees an output to play on and an input that records it back.
bool soundServerThere();

class SinkRecording {
public:
    /// The recording goes to `wavPath` (22050 Hz, mono, 16 bits).
    explicit SinkRecording(QString wavPath);

    /// Opens the input and records until 100 ms have come in; fails with the device's message.
    ::testing::AssertionResult start();
    /// Stops and saves the recording.
    void stop();
    /// Whether the saved recording holds more than `samples` loud samples (beyond 1500 of 32767).
    ::testing::AssertionResult heardMoreThan(int samples) const;

private:
    QString m_path;
    Audio::MMControl m_recorder;
};
