#pragma once
// The shared audio helpers: facts from WAV and MP3 files, the segment cut with trim, the device
// volume, the "hh:mm:ss:cc" time text, the clean-up of sentences for the speech recogniser and the
// words for a learner's file that was left alone.
#include "platform/SharedFolder.h"

#include <QImage>
#include <QString>
#include <cstdint>

namespace Module1 {

/// True when the 16-bit format tag at byte 21 is 1 (PCM); False for an unreadable file.
bool IsPcmWaveFile(const QString& path);
/// -1 for a PCM WAV file; else the MP3's frames × time per frame, or 0 when it cannot be measured.
float GetMp3DurationMs(const QString& path);

/// The output volume as 0..32767 (about half the right channel's level).
int32_t GetWaveVolume();
/// Sets both channels from 0..32767; 32767 is full volume.
void SetWaveVolume(int32_t Volume);

/// "hh:mm:ss:cc".
QString FormatTimeMs(int32_t ms);

/// Removes line feeds, carriage returns, "(", ")" and "/"; the caller's text is changed too.
QString CleanTextForSpeech(QString& text);
/// Removes line feeds, carriage returns, "(", ")" and double quotes; the caller's text is changed too.
QString CleanTextForSpeech2(QString& text);
QString NormalizeSentence(const QString& text);
QString StripPunctuation(const QString& text);

/// Copies the part of a canonical PCM WAV file between two times (both > 0; else the whole data)
/// into a new WAV file, optionally trimming quiet ends. Always returns 0.
int16_t CutWaveFile(const QString& SourcePath, const QString& TargetPath, int32_t AudioFrom,
                    int32_t AudioTo, int16_t Trim);
/// CutWaveFile for a line's segment: To > From >= 0 is that segment, so a line that starts the sound
/// (From 0) is cut too; anything else copies the whole data.
int16_t CutSegmentFile(const QString& SourcePath, const QString& TargetPath, int32_t AudioFrom,
                       int32_t AudioTo, int16_t Trim);

/// Draws the waveform of a canonical 16-bit WAV file into the picture in the colour (a VB colour,
/// &HBBGGRR) around the picture's middle line; a missing file or fewer than 500 data bytes draw nothing.
void DrawWaveform(QImage& picture, const QString& Path, int16_t Detail, int32_t ForeColor, bool flag = false);

/// Frame-exact cut of a RIFF-wrapped MPEG file into "temp12981.wav" in the temporary folder;
/// returns its path, or an empty text when the file cannot be measured.
QString ConvertMp3ToTempWave(const QString& Path, int32_t FromMs, int32_t ToMs);

} // namespace Module1

namespace Audio {
/// Module1::CutSegmentFile under the name the pronunciation windows use.
inline int16_t CutSoundFile(const QString& SrcFile, const QString& DestFile, int32_t StartTime,
                            int32_t EndTime, bool trimWave)
{
    return Module1::CutSegmentFile(SrcFile, DestFile, StartTime, EndTime, trimWave ? 1 : 0);
}

/// The packed stereo output level (high word right, low word left) that every output applies.
uint32_t waveOutVolume();
void setWaveOutVolume(uint32_t packed);
/// The level as a 0..1 gain for outputs (the louder channel).
float waveOutGain();

/// What the learner is told of a file of hers that was left alone (another user's link, or a pipe,
/// at its name in the learners' folder; a `path` ending in "/" is a folder): its name, what it keeps
/// (`keeps`: "your recording of this line"), why (Platform::leftAloneReason), what happened instead
/// (`outcome`, a whole sentence) and who can mend it. Empty when `trust` is Usable.
QString leftAloneWords(const QString& path, const QString& keeps, Platform::PathTrust trust, const QString& outcome);
/// The same with the reason in words ("it is not a folder ...").
QString leftAloneWords(const QString& path, const QString& keeps, const QString& reason, const QString& outcome);
} // namespace Audio
