/*
 * Runs the sound of a page: pressing a page object opens its sound on one of two page players, the
 * multimedia control or the Windows media player, as UseMciSound says, and the audio bar, slider
 * and buttons then steer that player. Progress comes back through the control's StatusUpdate
 * signal or a 100 ms ticker; both roads move the bar, store PlayLastPosition and light the script
 * lines whose times enclose the position. A third, learner-file player records and replays takes.
 * State is shared through programState(): AudioButtonMouse must be 1 before ButtonAudio_Click
 * acts, and PlayStartPosition with PlayLastPosition gives the listened time.
 */
#include "audio/PageAudio.h"

#include "audio/AudioBackend.h"
#include "audio/AudioHelpers.h"
#include "audio/OggClass.h"
#include "platform/SharedFolder.h"
#include "platform/PathResolver.h"
#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"
#include "core/VbRuntime.h"
#include "platform/SafeSave.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <cmath>

using Services::PageSoundObject;
using namespace Audio::Mci;
using Vb::CLng;
using Vb::Val;

namespace {

Services::PageAudioHooks& page()
{
    return Services::hooks().pageAudio;
}

// Needs both marks, type 12 and associate 14. Pressing and painting look at Associate alone, so an
// object with 14 and another type can still be lit when pressed, yet is never matched by the role
// play.
bool isScriptLine(const PageSoundObject& o)
{
    return o.ObjectType == 12 && o.Associate == 14;
}

// Cuts the last four characters whatever they are: "talk.mp3" becomes "talk", and a name of four
// characters or fewer becomes empty instead of giving a negative length.
QString lessExtension(const QString& name)
{
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}

// Runs the waiting events, so other slots of this class may run before it returns. Callers
// therefore read the player's state after this call, not before.
void yieldToWindows()
{
    QCoreApplication::processEvents();
}

// Red sits in the lowest byte and blue in the third: 0xFF0000 is blue here, not red, and 65280
// (0x00FF00) is green. The top byte is dropped.
QColor vbColour(int32_t c)
{
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

} // namespace

// Wires only the signals of the two page players. The tickers are made on first need by
// startTimers and RecordaFile, and the learner-file player gets no connection here, so its playing
// does not move the audio bar.
PageAudio::PageAudio(QObject* parent) : QObject(parent)
{
    connect(&m_mm.MMControl1, &Audio::MMControl::StatusUpdate, this, &PageAudio::MMControl1_StatusUpdate);
    connect(&m_mm.MMControl1, &Audio::MMControl::Done, this, &PageAudio::MMControl1_Done);
    connect(&m_wmp.WindowsMediaPlayer1, &Audio::MediaPlayer::PlayStateChange, this,
            &PageAudio::WindowsMediaPlayer1_PlayStateChange);
}

PageAudio::~PageAudio() = default;

// Makes and connects each ticker once, however often it is called; a second connection would run
// the slot twice per tick. It starts neither of them.
void PageAudio::startTimers()
{
    if (!m_fastTimer) {
        m_fastTimer = Audio::audioBackend().createTicker();
        connect(m_fastTimer.get(), &Audio::Ticker::timeout, this, &PageAudio::TimerFastNavigate_Timer);
    }
    if (!m_wmpTimer) {
        m_wmpTimer = Audio::audioBackend().createTicker();
        connect(m_wmpTimer.get(), &Audio::Ticker::timeout, this, &PageAudio::TimerWindowsMediaPlayer_Timer);
    }
}

void PageAudio::loadPageWindow()
{
    startTimers();
    // Slot 0 of this list is a placeholder and lit lines begin at slot 1, so {0} means that no
    // line is lit.
    programState().HighlightedLines = {0};
    m_bar.ButtonAudioVisible = false;
    m_bar.ButtonAudioFVisible = false;
    m_bar.HScrollVisible = false;
    m_bar.HScrollEnabled = false;
    // Only the media player has to be polled; the multimedia control reports its own progress
    // through StatusUpdate.
    if (!programState().UseMciSound)
        m_wmpTimer->start(100);
    // The bar runs against the device: full volume, 32767, is bar value 0. Turned back inside
    // Volume_Change this gives the volume just read, so the picture is set and the device is not
    // written.
    Volume_Change(32767 - Module1::GetWaveVolume());
    emit audioBarChanged();
}

// Closes only the player in use, which is enough between two sounds; unloadPageWindow closes both.
void PageAudio::closePagePlayer()
{
    if (programState().UseMciSound)
        m_mm.MMControl1.setCommand(QStringLiteral("Close"));
    else
        m_wmp.WindowsMediaPlayer1.close();
}

// Closes both players whichever is in use and stops the two page tickers, so no progress tick
// reaches a window that is gone. The tickers are null if loadPageWindow or a fast button never
// made them.
void PageAudio::unloadPageWindow()
{
    m_mm.MMControl1.setCommand(QStringLiteral("Close"));
    m_wmp.WindowsMediaPlayer1.close();
    if (m_wmpTimer)
        m_wmpTimer->stop();
    if (m_fastTimer)
        m_fastTimer->stop();
}

// In the listed editions a sound plays on across a page change. In the others the stop button is
// pressed in code, which rewinds, resets the bar and ends a running role play.
void PageAudio::pageChanged()
{
    const int32_t e = programState().EditionNumber;
    if (e == 9 || e == 11 || e == 12 || e == 15 || e == 22 || e == 25)
        return;
    // Stands in for the left mouse button; without it ButtonAudio_Click returns at once.
    programState().AudioButtonMouse = 1;
    ButtonAudio_Click(2);
}

// Looks the sound up in the joined archive by its name without extension. Every sound is asked for
// under the same temporary name, so the previous one should be closed before the next is
// extracted, as PressSoundObject does. An empty return means there is nothing to play, and the
// learner has been told if there was a message to show.
QString PageAudio::extractSound(const QString& name)
{
    const ProgramState& s = programState();
    const QString file = Module1::ExtractFileFromJoined(lessExtension(name), s.TempFolder + QStringLiteral("Temp134~2.wav"),
                                                        s.IndexFileName, s.JoinedFileName, true);
    // Read straight after the extraction, because it describes the last one only. tellDamagedSound
    // needs it to name the content file.
    m_soundArchive = Archive::lastExtractOutcome().archiveFile;
    // A sound that cannot be played is named to the learner, never passed over in silence.
    const QString damaged = file.isEmpty() ? Module1::DamagedArchiveMessage(QStringLiteral("the sound ") + name) : QString();
    if (!damaged.isEmpty())
        Services::hooks().plainMessageBox(damaged);
    return file;
}

// Covers the case extractSound cannot see: the file came out of the archive, but the player found
// it damaged on opening. Call it before another extraction, since m_soundArchive then names
// another archive.
void PageAudio::tellDamagedSound(const QString& name, bool openedDamaged) const
{
    if (openedDamaged)
        Services::hooks().plainMessageBox(
            QStringLiteral("The sound %1 in the content file %2 is damaged and cannot be played.").arg(name, m_soundArchive));
}

// Gives the ratio between the length the control reports and the measured duration. With 63000
// reported and 60000 measured the factor is 1.05, so a line stored at 10000 ms starts at 10500.
// The file must already be open on MMControl1, or there is no length to read and the factor stays
// 1.0.
double PageAudio::mciFactor(const QString& path, bool alwaysScale) const
{
    // Positions are scaled only when asked for, only for MPEG files, and only by a measured length.
    if (!alwaysScale && !programState().Mp3PositionScaling)
        return 1.0;
    if (Module1::IsPcmWaveFile(path))
        return 1.0;
    const double d = Module1::GetMp3DurationMs(path);
    const double length = m_mm.MMControl1.Length();
    if (d <= 0 || length <= 0)
        return 1.0;
    return length / d;
}

// Closes the sound before, lights a pressed line, starts the new sound and sizes the bar for it.
// Returns false for an index outside the page and for a dictionary word, true once the sound road
// has run.
bool PageAudio::PressSoundObject(int16_t i, int16_t Shift, bool dictionaryWord, int16_t& FlagMediaPlayer)
{
    // A local copy of the list, so the reference taken into it stays valid even if the page's own
    // list changes while a sound is opened and events run.
    const QList<PageSoundObject> objects = page().pageObjects();
    if (i < 0 || i >= objects.size())
        return false;
    const PageSoundObject& o = objects[i];
    ProgramState& s = programState();
    // Design-mode presses with Ctrl, script lines of older content and some editions' sounds open
    // nothing over the sound before: it would play on and size the bar.
    closePagePlayer();
    const bool line = o.Associate == 14;
    // Colour 0 lets highlightColour choose. A line pressed twice in a row is not painted again
    // here.
    if (line && i != LastPlayedObject)
        FillAudioRect(i, 0);
    // Placed after the close and the highlight: a dictionary word still silences the sound before
    // and lights its line, but opens nothing itself.
    if (dictionaryWord)
        return false;
    // highlightPlayingLines compares this name with each line's sound, so it decides which lines
    // can light up during play. A line with Solid set leaves the earlier name in place.
    if (!line)
        s.ClickedSoundFile = o.Text.trimmed();
    else if (o.Solid == 0)
        s.ClickedSoundFile = o.PicID.trimmed();
    LastPlayedObject = i;
    PlaySoundWhenClickOnScriptObject(i, FlagMediaPlayer, Shift);
    setBarMaxFromPlayer(FlagMediaPlayer != 0 || !s.UseMciSound);
    return true;
}

// Sizes the slider in whole seconds. The media player's duration is already in seconds, the
// control's length is in milliseconds and is cut down: 1900 gives 1, and 700 would give 0 but is
// raised to 1 so that a very short sound still gets its bar. With a maximum of 0 the bar's
// visibility is left as it was.
void PageAudio::setBarMaxFromPlayer(bool mediaPlayer)
{
    int32_t max = 0;
    if (mediaPlayer) {
        max = CLng(m_wmp.WindowsMediaPlayer1.duration());
    } else {
        const int32_t length = m_mm.MMControl1.Length();
        max = length / 1000;
        if (length > 0)
            max = std::max(max, 1);
    }
    m_bar.HScrollMin = 0;
    m_bar.HScrollMax = max;
    if (max >= 1) {
        m_bar.HScrollEnabled = true;
        m_bar.HScrollVisible = true;
        m_bar.ButtonAudioVisible = true;
        m_bar.ButtonAudioFVisible = true;
    }
    emit audioBarChanged();
}

// Opens and starts the sound of object i. Design mode plays files found by PathManager, learner
// mode plays sounds taken from the joined archive. An object that is not a line keeps its start in
// BackColor; a line keeps start and end as text in PicDown and PicMove, all in milliseconds.
// FlagMediaPlayer becomes -1 when the media player was used and is otherwise left alone, so the
// caller sets it to 0 first. Closing the sound before is mostly the caller's work.
void PageAudio::PlaySoundWhenClickOnScriptObject(int16_t i, int16_t& FlagMediaPlayer, int16_t Shift)
{
    const QList<PageSoundObject> objects = page().pageObjects();
    if (i < 0 || i >= objects.size())
        return;
    const PageSoundObject& o = objects[i];
    ProgramState& s = programState();
    Audio::MMControl& mci = m_mm.MMControl1;
    Audio::MediaPlayer& wmp = m_wmp.WindowsMediaPlayer1;
    const bool script = o.Associate == 14;

    // Goes through the play button instead of the player alone, so that the bar shows play as
    // pressed. The mouse mark has to be set each time, because ButtonAudio_Click clears it.
    auto pressPlay = [this, &s] {
        s.AudioButtonMouse = 1;
        ButtonAudio_Click(0);
    };
    // Waits (bounded) until the media player knows the duration; a file that never opens ends it.
    auto waitForDuration = [&wmp] {
        Audio::audioBackend().waitFor([&wmp] { return wmp.duration() != 0 || wmp.openState() != 13; }, 3000);
    };
    // The media player's counterpart of mciFactor. Its duration is in seconds, hence the 1000: 63
    // s against 60000 ms measured gives 1.05. An unknown duration on either side gives 1.0, which
    // leaves positions as stored.
    auto mediaFactor = [&wmp](const QString& path) {
        const double d = Module1::GetMp3DurationMs(path);
        if (d <= 0 || wmp.duration() <= 0)
            return 1.0;
        return wmp.duration() * 1000.0 / d;
    };

    if (s.DesignMode) {
        // Shift 2 is the Ctrl key: the press opens no sound, and the one before has already been
        // closed by PressSoundObject.
        if (Shift == 2)
            return;
        LastPlayedObject = i;
        // Forgets the lit lines, since highlightPlayingLines paints nothing while a line it finds
        // is still on this list.
        s.HighlightedLines = {0};
        if (!script) {
            const QString path = Module1::PathManager(o.Text.trimmed(), true, -2);
            const int32_t start = o.BackColor;
            const int32_t end = o.ExtraValue;
            if (s.UseMciSound) {
                mci.FileName = path;
                mci.setCommand(QStringLiteral("Open"));
                s.PlayStartPosition = 0;
                // Only edition 22 uses an end for such an object, and only when both ends are
                // above 0. Otherwise the sound is moved to its start and plays on to the end of
                // the file.
                if (start > 0 && end > 0 && s.EditionNumber == 22) {
                    mci.setFrom(start);
                    mci.setTo(end);
                } else if (start > 0) {
                    // Seek takes its target from To, so the start position is set as To here; From
                    // plays no part in a seek.
                    mci.setTo(start);
                    mci.setCommand(QStringLiteral("Seek"));
                }
                s.PlayStartPosition = start > 0 ? start : 0;
                s.CurrentSoundName = o.Text.trimmed();
                pressPlay();
            } else {
                wmp.setURL(path);
                wmp.play();
                // The media player counts in seconds, the stored start in milliseconds.
                if (start > 0)
                    wmp.setCurrentPosition(start / 1000.0);
                s.PlayStartPosition = start;
                s.CurrentSoundName = o.Text.trimmed();
                pressPlay();
                FlagMediaPlayer = -1;
                page().clearHeldClick();
            }
        } else if (s.ContentVersion == 2) {
            if (s.UseMciSound) {
                mci.setCommand(QStringLiteral("Close"));
                if (s.EditionNumber == 22) {
                    // In edition 22 a line can carry two sounds: any Shift value but 0 picks the
                    // second, with its name in FontName and its times in StartPos2 and EndPos2.
                    const bool second = Shift != 0;
                    const QString name = second ? o.FontName.trimmed() : o.PicID.trimmed();
                    const double start = second ? o.StartPos2 : Val(o.PicDown);
                    const double end = second ? o.EndPos2 : Val(o.PicMove);
                    const QString path = Module1::PathManager(name, true, -2);
                    mci.FileName = path;
                    mci.setCommand(QStringLiteral("open"));
                    // This one book's times are used as they stand; the other books of the edition
                    // are always scaled, whatever Mp3PositionScaling says.
                    if (s.BookCode.compare(Module1::Edition22UnscaledBook, Qt::CaseInsensitive) == 0) {
                        mci.setFrom(CLng(start));
                        mci.setTo(CLng(end));
                    } else {
                        const double factor = mciFactor(path, true);
                        int32_t to = CLng(end * factor);
                        // Scaling can push the end past the sound. With a length of 63000 and a
                        // factor of 1.05, an end of 60020 becomes 63021 and is brought back to
                        // 63000.
                        if (mci.Length() < to)
                            to = mci.Length();
                        mci.setFrom(CLng(start * factor));
                        mci.setTo(to);
                    }
                } else {
                    const QString path = Module1::PathManager(o.PicID.trimmed(), true, -2);
                    // A PCM wave is refused here with a message, and the method returns before the
                    // line is marked as played.
                    if (Module1::IsPcmWaveFile(path)) {
                        page().clearHeldClick();
                        Services::hooks().plainMessageBox(
                            QStringLiteral("Wave File is PCM format , please Convert it to mpg and try again"));
                        return;
                    }
                    mci.FileName = path;
                    mci.setCommand(QStringLiteral("open"));
                    // Asked for after the open, because the factor needs the length of the opened
                    // file.
                    const double factor = mciFactor(path, false);
                    mci.setFrom(CLng(Val(o.PicDown) * factor));
                    mci.setTo(CLng(Val(o.PicMove) * factor));
                }
                // Takes the scaled start, so that it can be subtracted from the positions the
                // control reports.
                s.PlayStartPosition = mci.From();
                s.CurrentSoundName = o.PicID.trimmed();
                mci.setCommand(QStringLiteral("Play"));
            } else {
                const QString path = Module1::PathManager(o.PicID.trimmed(), true, -2);
                wmp.setURL(path);
                double factor = 1.0;
                // Without scaling there is no need to hold up the press until the duration is
                // known.
                if (s.Mp3PositionScaling) {
                    waitForDuration();
                    factor = mediaFactor(path);
                }
                wmp.setCurrentPosition(CLng(factor * Val(o.PicDown)) / 1000.0);
                // The end of the segment is not given to the media player.
                // TimerWindowsMediaPlayer_Timer watches for it and stops the sound, so flag and
                // end time must be set together.
                WmpSegmentPending = true;
                WmpSegmentEndMs = CLng(factor * Val(o.PicMove)); // both ends scaled alike
                page().clearHeldClick();
                FlagMediaPlayer = -1;
                s.PlayStartPosition = CLng(Val(o.PicDown));
                s.CurrentSoundName = o.PicID.trimmed();
            }
        }
        page().setSoundPlayedFlag(script ? o.PicID : o.Text, 0);
        return;
    }

    // learner mode
    if (!script) {
        const QString file = extractSound(o.Text.trimmed());
        if (s.UseMciSound) {
            mci.FileName = file;
            CurrentObjectIndex = i;
            mci.setCommand(QStringLiteral("open"));
            tellDamagedSound(o.Text.trimmed(), mci.FileDamaged());
            // To is the target of the seek that follows, not an end: the sound plays from
            // BackColor to the end of the file.
            mci.setTo(o.BackColor);
            mci.setCommand(QStringLiteral("Seek"));
            s.PlayStartPosition = o.BackColor;
            s.CurrentSoundName = o.Text.trimmed();
            pressPlay();
        } else {
            wmp.setURL(file);
            tellDamagedSound(o.Text.trimmed(), wmp.FileDamaged());
            CurrentObjectIndex = i;
            if (o.BackColor > 0) // from its start, as on the multimedia control
                wmp.setCurrentPosition(o.BackColor / 1000.0);
            pressPlay();
            page().clearHeldClick();
            FlagMediaPlayer = -1;
            s.PlayStartPosition = o.BackColor;
            s.CurrentSoundName = o.Text.trimmed();
        }
        page().setSoundPlayedFlag(o.Text, 0);
        return;
    }
    if (s.ContentVersion == 2) {
        if (s.UseMciSound && s.EditionNumber == 14) {
            // The lookup key is the sound's name without extension, hyphens and spaces: "ab-c
            // 12.mp3" is looked up as "abc12".
            QString key = lessExtension(o.PicID.trimmed());
            key.remove(u'-');
            key.remove(u' ');
            const QString file = Module1::ExtractSentenceSound(key, s.TempFolder + QStringLiteral("Temp134~2.wav"),
                                                               s.IndexFileName, s.JoinedFileName, true);
            // Sentences of edition 14 run on a player of their own, which closePagePlayer does not
            // reach, so the sentence before is closed here. MMControl1 stays out of it, and with
            // it the progress and highlighting that hang on its signals.
            m_simplePlayer.setCommand(QStringLiteral("Close"));
            if (!file.isEmpty()) {
                m_simplePlayer.FileName = file;
                m_simplePlayer.setCommand(QStringLiteral("open"));
                m_simplePlayer.setCommand(QStringLiteral("Play"));
            }
        } else if (s.UseMciSound) {
            mci.FileName = extractSound(o.PicID.trimmed());
            mci.setCommand(QStringLiteral("open"));
            tellDamagedSound(o.PicID.trimmed(), mci.FileDamaged());
            // Needs the open above it: before that, the control has no length for this file.
            const double factor = mciFactor(mci.FileName, false);
            mci.setFrom(CLng(Val(o.PicDown) * factor));
            mci.setTo(CLng(Val(o.PicMove) * factor));
            s.CurrentSoundName = o.PicID.trimmed();
            s.PlayStartPosition = mci.From();
            mci.setCommand(QStringLiteral("Play"));
        } else {
            s.CurrentSoundName = o.PicID.trimmed();
            s.PlayStartPosition = CLng(Val(o.PicDown));
            const QString file = extractSound(o.PicID.trimmed());
            wmp.setURL(file);
            tellDamagedSound(o.PicID.trimmed(), wmp.FileDamaged());
            double factor = 1.0;
            if (s.Mp3PositionScaling) {
                waitForDuration();
                factor = mediaFactor(file);
            }
            wmp.setCurrentPosition(CLng(factor * Val(o.PicDown)) / 1000.0);
            // As in design mode, the ticker ends the segment once the position reaches this scaled
            // end.
            WmpSegmentPending = true;
            WmpSegmentEndMs = CLng(factor * Val(o.PicMove));
            page().clearHeldClick();
            FlagMediaPlayer = -1;
        }
    }
    page().setSoundPlayedFlag(o.PicID, 0);
}

// Remembers which mouse button went down, since the click that follows does not say. Only button 1
// lets ButtonAudio_Click act.
void PageAudio::ButtonAudio_MouseDown(int16_t Index, int16_t Button)
{
    Q_UNUSED(Index);
    programState().AudioButtonMouse = Button;
}

// Changes the bar's state only; the caller has to emit audioBarChanged for it to be shown.
void PageAudio::hideBar()
{
    m_bar.HScrollEnabled = false;
    m_bar.HScrollVisible = false;
    m_bar.ButtonAudioVisible = false;
    m_bar.ButtonAudioFVisible = false;
}

// Works like a set of radio buttons: all are released, then one is set. The index is not checked,
// so it must be a valid button: 0 play, 1 pause, 2 stop.
void PageAudio::pressButton(int16_t index)
{
    for (int16_t& v : m_bar.ButtonAudioValue)
        v = 0;
    m_bar.ButtonAudioValue[index] = 1;
}

// Handles play (0), pause (1) and stop (2) for the player in use. Pause is a toggle: it halts a
// playing sound, starts a paused one, and on a stopped one merely shows stop as pressed. If no
// sound is open the bar is hidden, though stop still ends a role play. Code that presses a button
// itself must set AudioButtonMouse to 1 first, since every handled click resets it to -1.
void PageAudio::ButtonAudio_Click(int16_t Index)
{
    ProgramState& s = programState();
    if (s.AudioButtonMouse != 1)
        return;
    for (int16_t& v : m_bar.ButtonAudioValue)
        v = 0;
    Audio::MMControl& mci = m_mm.MMControl1;
    Audio::MediaPlayer& wmp = m_wmp.WindowsMediaPlayer1;
    // The stop ends a role play in progress before its next line; the run plays on the learner-file
    // player, so the page player may well be closed meanwhile.
    const auto endRolePlay = [&] {
        if (!s.RolePlayRunning)
            return;
        s.StopRolePlayRequest = true;
        page().disableRolePlay();
        // Releases the wait in RecordaFile, which then finds its recorder still open and saves
        // what was recorded so far.
        TimerRolePlayEnabled = false;
        s.RolePlayRunning = false;
        s.CurrentSoundName.clear();
    };
    if (s.UseMciSound) {
        if (mci.Mode() == NotOpen) {
            hideBar();
            if (Index == 2)
                endRolePlay();
        } else if (Index == 0) {
            mci.setCommand(QStringLiteral("Play"));
            pressButton(0);
        } else if (Index == 1) {
            if (mci.Mode() == Stopped) {
                pressButton(2);
            } else if (mci.Mode() == Playing) {
                mci.setCommand(QStringLiteral("Pause"));
                pressButton(1);
            } else {
                mci.setCommand(QStringLiteral("Play"));
                pressButton(0);
            }
        } else if (Index == 2) {
            // Stop alone would leave the sound where it was; the seek to 0 makes the next play
            // begin at the start.
            mci.setCommand(QStringLiteral("Stop"));
            mci.setTo(0);
            mci.setCommand(QStringLiteral("Seek"));
            m_bar.HScrollValue = 0;
            if (s.RecordFormOpen) {
                page().recordFormPosition(0, true);
                page().recordFormPressStop();
            }
            pressButton(2);
            endRolePlay();
        }
    } else {
        // Open state 13 means the media is open; with any other state there is nothing to steer.
        if (wmp.openState() != 13) {
            hideBar();
            if (Index == 2)
                endRolePlay();
        } else if (Index == 0) {
            wmp.play();
            pressButton(0);
        } else if (Index == 1) {
            // Play state 1 is stopped and 3 is playing; any other state is treated like a pause
            // and resumes play.
            if (wmp.playState() == 1) {
                pressButton(2);
            } else if (wmp.playState() == 3) {
                wmp.pause();
                pressButton(1);
            } else {
                wmp.play();
                pressButton(0);
            }
        } else if (Index == 2) {
            wmp.stop();
            wmp.setCurrentPosition(0);
            m_bar.HScrollValue = 0;
            if (s.RecordFormOpen) {
                page().recordFormPosition(0, true);
                page().recordFormPressStop();
            }
            pressButton(2);
            endRolePlay();
        }
    }
    // Uses up the press, so the next click needs a mouse-down, or a value set in code, of its own.
    s.AudioButtonMouse = -1;
    emit audioBarChanged();
}

void PageAudio::ButtonAudioF_MouseDown(int16_t Index)
{
    // Makes sure the ticker exists, as the next lines use it without a null check.
    startTimers();
    FastNavigateForward = Index == 1;
    // One step of 500 ms every 50 ms: a second of holding the button moves through about ten
    // seconds of sound.
    m_fastTimer->start(50);
}

void PageAudio::ButtonAudioF_MouseUp(int16_t Index)
{
    Q_UNUSED(Index);
    if (m_fastTimer)
        m_fastTimer->stop();
}

// Moves half a second per tick and stops at 0 on the way back: from 300 ms, a step of -500 gives 0
// and not -200. There is no upper bound here; the progress handlers press stop when the end is
// reached.
void PageAudio::TimerFastNavigate_Timer()
{
    const int32_t step = FastNavigateForward ? 500 : -500;
    if (programState().UseMciSound) {
        Audio::MMControl& mci = m_mm.MMControl1;
        if (mci.Mode() == NotOpen)
            return;
        mci.setTo(std::max(0, mci.Position() + step));
        mci.setCommand(QStringLiteral("Seek"));
        // Sent after the seek so that the sound goes on from the new place; it therefore also
        // starts a paused sound.
        mci.setCommand(QStringLiteral("Play"));
    } else {
        Audio::MediaPlayer& wmp = m_wmp.WindowsMediaPlayer1;
        wmp.setCurrentPosition(std::max(0.0, wmp.currentPosition() + step / 1000.0));
    }
}

// Begins a drag: the sound jumps to the value, given in seconds, and is held there. The dragging
// flag is set only when a sound is open, and without it HScrollAudio_MouseMove does nothing.
void PageAudio::HScrollAudio_MouseDown(int32_t value)
{
    m_bar.HScrollValue = value;
    if (programState().UseMciSound) {
        Audio::MMControl& mci = m_mm.MMControl1;
        if (mci.Mode() == NotOpen)
            return;
        AudioPositionDragging = true;
        mci.setTo(value * 1000);
        mci.setCommand(QStringLiteral("Seek"));
        mci.setCommand(QStringLiteral("Pause"));
    } else {
        Audio::MediaPlayer& wmp = m_wmp.WindowsMediaPlayer1;
        if (wmp.openState() != 13)
            return;
        AudioPositionDragging = true;
        wmp.setCurrentPosition(value);
        wmp.pause();
    }
}

void PageAudio::HScrollAudio_MouseMove(int32_t value)
{
    if (!AudioPositionDragging)
        return;
    m_bar.HScrollValue = value;
    if (programState().UseMciSound) {
        m_mm.MMControl1.setTo(value * 1000);
        m_mm.MMControl1.setCommand(QStringLiteral("Seek"));
    } else {
        m_wmp.WindowsMediaPlayer1.setCurrentPosition(value);
    }
}

// Ends the drag by pressing play in code, so the sound runs on from the chosen place even if it
// was paused before the drag.
void PageAudio::HScrollAudio_MouseUp(int32_t value)
{
    m_bar.HScrollValue = value;
    if (programState().UseMciSound ? m_mm.MMControl1.Mode() == NotOpen
                                   : m_wmp.WindowsMediaPlayer1.openState() != 13)
        return;
    AudioPositionDragging = false;
    programState().AudioButtonMouse = 1;
    ButtonAudio_Click(0);
}

void PageAudio::Volume_Change(int32_t value)
{
    m_bar.Volume = value;
    // Ten pictures, numbered 01 to 10, with 10 the loudest. With a VolumeMax of 32767 the step is
    // 3640: value 0 gives 10, 16384 gives 6 and 32767 gives 1. The lower bound of 1 keeps a very
    // small VolumeMax from causing a division by zero.
    const int32_t step = std::max(1, m_bar.VolumeMax / 9);
    const int level = std::clamp(10 - value / step, 1, 10);
    m_bar.VolumePicture = QStringLiteral("MainForm_Volume_Colorize_%1").arg(level, 2, 10, QChar(u'0'));
    // A bar set to what the device has (the window's paint and layout show it there) leaves the
    // device as it is: in the upper half a volume read back and set again comes out one step lower.
    if (value <= m_bar.VolumeMax && 32767 - value != Module1::GetWaveVolume())
        Module1::SetWaveVolume(32767 - value);
    emit audioBarChanged();
}

// Passes the value straight on: unlike Volume_Change, a higher value is louder, and the bar is not
// touched.
void PageAudio::Volume2_Change(int32_t value)
{
    Module1::SetWaveVolume(value);
}

// Returns true when the key was used up. Keys work on the multimedia control only: Space toggles
// play unless the user is typing, and the arrows jump half a second but only while a sound plays,
// otherwise they are left to the page.
bool PageAudio::Form_KeyDown(int key, bool typingInTextBox)
{
    if (!programState().UseMciSound)
        return false;
    Audio::MMControl& mci = m_mm.MMControl1;
    if (key == Qt::Key_Space && !typingInTextBox) {
        mci.setCommand(mci.Mode() == Playing ? QStringLiteral("pause") : QStringLiteral("Play"));
        return true;
    }
    if ((key == Qt::Key_Right || key == Qt::Key_Left) && mci.Mode() == Playing) {
        mci.setTo(std::max(0, mci.Position() + (key == Qt::Key_Right ? 500 : -500)));
        mci.setCommand(QStringLiteral("Seek"));
        mci.setCommand(QStringLiteral("Play"));
        return true;
    }
    return false;
}

// --- progress ---

void PageAudio::MMControl1_StatusUpdate()
{
    ProgramState& s = programState();
    Audio::MMControl& mci = m_mm.MMControl1;
    const int32_t p = mci.Position();
    const int32_t length = mci.Length();
    const int32_t mode = mci.Mode();
    // At the end of the sound stop is pressed in code, which also rewinds. A recording is left
    // out, because its position and its length grow together.
    if (p >= length && mode != Recording) {
        s.AudioButtonMouse = 1;
        ButtonAudio_Click(2);
    }
    m_bar.LabelPos = QString::number(p);
    // A position of 0 after the rewind must not wipe out the last real one, which MMControl1_Done
    // needs to work out the listened time.
    if (p != 0)
        s.PlayLastPosition = p;
    // Asks for the mode again, since the stop above may have changed it.
    if (mci.Mode() == Playing) {
        if (s.ContentVersion == 2)
            highlightPlayingLines(p, true);
        m_bar.HScrollValue = p / 1000;
        if (s.RecordFormOpen)
            page().recordFormPosition(p / 1000, true);
        m_bar.HScrollEnabled = true;
        m_bar.HScrollVisible = true;
        m_bar.ButtonAudioVisible = true;
    } else if (mci.Mode() == Recording) {
        // While recording, the sound gets longer, so it is the slider's maximum that grows and not
        // its value.
        m_bar.HScrollMax = p / 1000;
        if (s.RecordFormOpen)
            page().recordFormMax(p / 1000);
    }
    if (s.RecordFormOpen)
        page().recordFormLabel(Module1::FormatTimeMs(p));
    emit audioBarChanged();
}

void PageAudio::MMControl1_Done()
{
    yieldToWindows();
    Audio::MMControl& mci = m_mm.MMControl1;
    // The events just run may have started another sound; this end then belongs to the old one and
    // must not disturb the new.
    if (mci.Mode() == Playing)
        return;
    page().bitbltPicture();
    ProgramState& s = programState();
    if (Module1::IsCorvanePack() && !mci.FileName.isEmpty() && !s.CurrentSoundName.isEmpty()) {
        // Counts the stretch in milliseconds: started at 2000 and last seen at 9500 adds 7500 to
        // this sound.
        if (s.PlayLastPosition - s.PlayStartPosition > 0)
            page().addListenedTime(s.CurrentSoundName, s.PlayLastPosition - s.PlayStartPosition);
        ButtonAudio_Click(2);
        // Both are cleared so that the same stretch is not added a second time.
        s.PlayLastPosition = 0;
        s.PlayStartPosition = 0;
    }
}

void PageAudio::MMControl1_Reset()
{
    m_bar.HScrollValue = 0;
    if (programState().RecordFormOpen)
        page().recordFormPosition(0, true);
    emit audioBarChanged();
}

void PageAudio::WindowsMediaPlayer1_PlayStateChange(int32_t NewState)
{
    Audio::MediaPlayer& wmp = m_wmp.WindowsMediaPlayer1;
    // State 8 reports the end of the media. The player is asked as well, so the page is not
    // repainted if it is already playing again.
    if (NewState == 8 && wmp.playState() != 3)
        page().bitbltPicture();
    ProgramState& s = programState();
    // Adds the listened stretch at the first change that finds the player not playing. Clearing
    // both positions makes the next change add nothing.
    if (wmp.playState() != 3 && Module1::IsCorvanePack() && !s.CurrentSoundName.isEmpty()
        && s.PlayLastPosition - s.PlayStartPosition >= 1) {
        page().addListenedTime(s.CurrentSoundName, s.PlayLastPosition - s.PlayStartPosition);
        s.PlayLastPosition = 0;
        s.PlayStartPosition = 0;
    }
}

void PageAudio::TimerWindowsMediaPlayer_Timer()
{
    yieldToWindows();
    Audio::MediaPlayer& wmp = m_wmp.WindowsMediaPlayer1;
    if (wmp.playState() != 3)
        return;
    ProgramState& s = programState();
    // Ends a line's segment. The position is seen only once per tick, so with an end of 12000 the
    // sound stops at the first tick at or after 12000. The flag is cleared so that pressing play
    // afterwards is not cut off again.
    if (WmpSegmentPending && wmp.currentPosition() * 1000 >= WmpSegmentEndMs) {
        wmp.stop();
        WmpSegmentPending = false;
    }
    if (wmp.duration() <= wmp.currentPosition()) {
        s.AudioButtonMouse = 1;
        ButtonAudio_Click(2);
    }
    const double position = wmp.currentPosition();
    m_bar.LabelPos = QString::number(position);
    // Kept in milliseconds like PlayStartPosition, although the player counts in seconds.
    s.PlayLastPosition = CLng(position * 1000);
    if (wmp.openState() == 13) {
        if (s.ContentVersion == 2)
            highlightPlayingLines(CLng(position * 1000), false);
        m_bar.HScrollValue = CLng(position);
        if (s.RecordFormOpen)
            page().recordFormPosition(CLng(position), true);
        m_bar.HScrollEnabled = true;
        m_bar.HScrollVisible = true;
        m_bar.ButtonAudioVisible = true;
    } else if (m_mm.MMControl1.Mode() == Recording) {
        m_bar.HScrollMax = CLng(position);
        if (s.RecordFormOpen)
            page().recordFormMax(CLng(position));
    }
    if (s.RecordFormOpen)
        page().recordFormLabel(Module1::FormatTimeMs(CLng(position * 1000)));
    emit audioBarChanged();
}

// --- highlighting ---

bool PageAudio::CheckHighLighted(const QList<int16_t>& list, int16_t i)
{
    // Starts at 1 because slot 0 is the placeholder; otherwise object 0 would always seem to be
    // lit.
    for (qsizetype k = 1; k < list.size(); ++k)
        if (list[k] == i)
            return true;
    return false;
}

// Picks the colour in this order: the caller's, the object's own ExtraValue, then blue or green by
// edition. 0 means "not given" in both places, and 0x80000005 is passed over too; it is compared
// unsigned because it is negative as an int32_t. The optional merge result tells the caller how to
// paint.
int32_t PageAudio::highlightColour(const PageSoundObject& o, int32_t BackColor, bool* merge)
{
    const int32_t e = programState().EditionNumber;
    const bool orOnto = Module1::IsCorvanePack() || e == 22 || e == 24;
    if (merge)
        *merge = orOnto;
    if (BackColor != 0)
        return BackColor;
    if (o.ExtraValue != 0 && uint32_t(o.ExtraValue) != 0x80000005u)
        return o.ExtraValue;
    return orOnto ? 0xFF0000 : 65280;
}

// Turns the object's page coordinates into coordinates of the visible area. In edition 24 the box
// is also turned by PointX degrees about its own centre: Qt applies the last step first, so the
// centre goes to the origin, the box is rotated and then moved back.
QPolygon PageAudio::highlightArea(const PageSoundObject& o, QPoint scroll)
{
    // Both corners inside, as a filled box is drawn.
    const QRect r(QPoint(o.Left - scroll.x(), o.Top - scroll.y()), QPoint(o.Right - scroll.x(), o.Bottom - scroll.y()));
    if (programState().EditionNumber == 24 && o.PointX != 0) {
        QTransform t;
        const QPointF c = QRectF(r).center();
        t.translate(c.x(), c.y());
        t.rotate(o.PointX);
        t.translate(-c.x(), -c.y());
        return t.map(QPolygon(r));
    }
    return QPolygon(r);
}

// Paints the highlight of one line over the visible page. Nothing happens for content below
// version 2, an index outside the page, an object that is not a line, or a hidden one. BackColor 0
// asks for the line's own or the default colour.
void PageAudio::FillAudioRect(int16_t i, int32_t BackColor)
{
    const ProgramState& s = programState();
    if (s.ContentVersion < 2)
        return;
    const QList<PageSoundObject> objects = page().pageObjects();
    if (i < 0 || i >= objects.size())
        return;
    const PageSoundObject& o = objects[i];
    if (o.Associate != 14 || o.Invisible || (o.InvisibleErshad && s.ErshadMode))
        return;
    bool merge = false;
    const QColor colour = vbColour(highlightColour(o, BackColor, &merge));
    const QPolygon area = highlightArea(o, page().pageScroll());
    page().paintVisiblePage([&](QPainter& p) {
        p.save();
        // OR turns black text into the highlight colour and leaves white paper white; AND colours
        // the white paper and leaves black text black. Either way the text stays readable under
        // the filled shape.
        p.setCompositionMode(merge ? QPainter::RasterOp_SourceOrDestination
                                   : QPainter::RasterOp_SourceAndDestination);
        p.setPen(QPen(colour, 1));
        p.setBrush(colour);
        p.drawPolygon(area);
        p.restore();
    });
    Shape1 = area.boundingRect();
}

// Finds lines by their times alone, which must match exactly; if several lines share the same
// start and end, all of them are painted.
void PageAudio::FillAudioRectRolePlay(int32_t AudioFrom, int32_t AudioTo, int32_t BackColor)
{
    const QList<PageSoundObject> objects = page().pageObjects();
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const PageSoundObject& o = objects[i];
        if (isScriptLine(o) && Val(o.PicDown) == AudioFrom && Val(o.PicMove) == AudioTo)
            FillAudioRect(int16_t(i), BackColor);
    }
}

// Lights the lines of the clicked sound that enclose position p, in milliseconds. Both ends are
// exclusive: a line from 1000 to 4000 is lit from 1001 to 3999. On the multimedia control's road a
// line may also match by its second sound.
void PageAudio::highlightPlayingLines(int32_t p, bool mciRoad)
{
    ProgramState& s = programState();
    const QList<PageSoundObject> objects = page().pageObjects();
    const QString clicked = s.ClickedSoundFile.toUpper();
    // Starts with the placeholder in slot 0, so the list can be stored as HighlightedLines as it
    // is.
    QList<int16_t> candidates{0};
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const PageSoundObject& o = objects[i];
        if (o.Associate != 14)
            continue;
        bool match = false;
        if (mciRoad) {
            if (o.ObjectType != 12)
                continue;
            if (o.PicID.trimmed().toUpper() == clicked)
                match = Val(o.PicDown) < p && p < Val(o.PicMove);
            else if (o.FontName.trimmed().toUpper() == clicked)
                match = o.StartPos2 < p && p < o.EndPos2;
        } else {
            match = o.PicID.trimmed().toUpper() == clicked && Val(o.PicDown) < p && p < Val(o.PicMove);
        }
        if (match)
            candidates.append(int16_t(i));
    }
    for (qsizetype k = 1; k < candidates.size(); ++k)
        if (CheckHighLighted(s.HighlightedLines, candidates[k]))
            return;
    if (mciRoad) {
        // Only these editions take the old highlight away on this road, and only where a line was
        // lit, hence a size above 1.
        static const QList<int32_t> repaintEditions{1, 10, 16, 22, 24, 25, 26, 29, 30, 31};
        if (repaintEditions.contains(s.EditionNumber) && s.HighlightedLines.size() > 1)
            page().bitbltPictureSomeParts(s.HighlightedLines);
    } else {
        page().bitbltPicture();
    }
    if (candidates.size() > 1)
        s.HighlightedLines = candidates;
    // The page scrolls to the lines first: a scroll repaints the page from its buffer, which would
    // take away a highlight drawn before it.
    if (mciRoad) {
        for (qsizetype k = 1; k < candidates.size(); ++k) {
            const PageSoundObject& o = objects[candidates[k]];
            const int height = page().pageAreaHeight();
            // Scrolls down just far enough for the line's lower edge to clear the horizontal
            // scroll bar: bottom 900, height 600 and a bar of 20 give 320. The check after it
            // reads the new scroll position, so for a line taller than the area the top wins.
            if (o.Bottom - page().pageScroll().y() > height)
                page().setPageVScroll(o.Bottom - height + page().hScrollBarHeight());
            if (o.Top < page().pageScroll().y())
                page().setPageVScroll(o.Top);
        }
    }
    for (qsizetype k = 1; k < candidates.size(); ++k)
        FillAudioRect(candidates[k], 0);
}

// --- waveforms ---

void PageAudio::PlayAVoice()
{
    // Replays the object in CurrentObjectIndex with its role play lines lit. The sound before is
    // closed first, because the play method does not do so on every road.
    ProgramState& s = programState();
    closePagePlayer();
    FillAudioRectRolePlay(s.CurrentAudioFrom, s.CurrentAudioTo, 0);
    int16_t flag = 0;
    PlaySoundWhenClickOnScriptObject(CurrentObjectIndex, flag, 0);
}

void PageAudio::MakeGraphWaveFile(const QString& WaveFile, int32_t AudioFrom, int32_t AudioTo)
{
    // Filled before the checks, so a refused name leaves a plain blue picture and not the previous
    // waveform.
    PictureGraph.fill(vbColour(0xFF0000));
    // The conversion is named after the sound's own file and kept while the same sound is drawn.
    const QString name = QFileInfo(WaveFile).fileName();
    // The name is joined to the temporary folder, so it must not contain a path that leads
    // elsewhere.
    if (!Platform::isSinglePathComponent(name))
        return;
    const QString converted = programState().TempFolder + name;
    // Converts only when another sound is asked for or the converted file has gone; further lines
    // of the same sound reuse it.
    if (WaveFile != LastGraphSoundName || !QFileInfo::exists(converted)) {
        OGGClass converter;
        converter.ConvertMP3ToWav(WaveFile, converted);
        LastGraphSoundName = WaveFile;
    }
    const QString cut = lessExtension(converted) + QStringLiteral("_C1.wav");
    // Removed first, so that a cut that fails cannot leave the previous line's piece to be drawn.
    Platform::removeFile(cut);
    // A start of 0 means the whole sound: the end is then passed as 0 too, whatever AudioTo says.
    const bool whole = AudioFrom == 0;
    Module1::CutWaveFile(converted, cut, whole ? 0 : AudioFrom, whole ? 0 : AudioTo, 0);
    Module1::DrawWaveform(PictureGraph, cut, 1, 65280);
}

// Draws the waveform of a line's sound into the page buffer, just above the line, and then shows
// the buffer. The page is printed anew beforehand.
void PageAudio::MakeGraphOnSoundScript(int16_t i)
{
    const QList<PageSoundObject> objects = page().pageObjects();
    if (i < 0 || i >= objects.size())
        return;
    const PageSoundObject& o = objects[i];
    page().printObjects2PictureBox();
    page().bitbltPicture();
    MakeGraphWaveFile(Module1::PathManager(o.PicID.trimmed(), true, -2), CLng(Val(o.PicDown)), CLng(Val(o.PicMove)));
    int x = o.Left;
    // Shifts the graph left when it would stick out on the right: at 700 with a width of 300 on an
    // area of 800, it is drawn at 500.
    if (x + PictureGraph.width() > page().pageAreaWidth())
        x = page().pageAreaWidth() - PictureGraph.width();
    page().drawOnPageBuffer(PictureGraph, QPoint(x, o.Top - PictureGraph.height()));
    page().bitbltPicture();
}

// --- learner-file playback and timed recording ---

QString PageAudio::RecordaFile(const QString& FileName, int32_t AudioFrom, int32_t AudioTo)
{
    Q_UNUSED(FileName);
    ProgramState& s = programState();
    // The take is named after the current sound and the line's start, not after FileName:
    // "talk.mp3" at 12000 gives "talk_12000.wav". Recording the same line again therefore replaces
    // the earlier take.
    const QString name = s.CurrentSoundName.left(std::max<qsizetype>(0, s.CurrentSoundName.size() - 4)) + u'_'
                         + QString::number(AudioFrom) + QStringLiteral(".wav");
    if (s.CurrentSoundName.isEmpty() || !Platform::isSinglePathComponent(name))
        return QString();
    const QString target = Module1::PathManager(name, false, -1);
    const QString sample = Module1::PathManager(QStringLiteral("Sample44k.wav"), true, -3);
    if (target.isEmpty())
        return QString();
    // Another user's link (or a pipe) at her recording's name is not hers to replace or remove.
    if (const Platform::PathTrust trust = Platform::pathTrust(target); trust != Platform::PathTrust::Usable) {
        Services::hooks().plainMessageBox(Audio::leftAloneWords(target, QStringLiteral("your recording of this line"), trust,
                                                                QStringLiteral("Your recording was not made.")));
        return QString();
    }
    // The template gives the recording its format (44.1 kHz); the learner's earlier take goes.
    // Saved, not copied: never through a link that stands at its name meanwhile.
    QByteArray sampleBytes;
    if (!Platform::readPlainFile(sample, &sampleBytes) || !Platform::writeFileAtomically(target, sampleBytes))
        return QString();
    // The learner's file, not the installation's: the permissions her umask gives.
    Platform::giveNewFilePermissions(target);
    Services::hooks().locateMediaDisc(1);

    Audio::MMControl& rec = m_mm.MMControlRecord;
    rec.FileName = target;
    // The open is waited for, so the device is ready when Record is sent. Record itself must
    // return at once, because its length is timed below.
    rec.Wait = true;
    rec.Notify = false;
    rec.Shareable = false;
    rec.setUpdateInterval(200);
    rec.DeviceType = QStringLiteral("WaveAudio");
    rec.setCommand(QStringLiteral("Open"));
    rec.Wait = false;
    rec.Notify = true;
    rec.setCommand(QStringLiteral("Record"));
    // If the device did not start, it is closed again and the empty return tells the caller that
    // there is no take.
    if (rec.Mode() != Audio::Mci::Recording) {
        rec.setCommand(QStringLiteral("Close"));
        return QString();
    }

    // The learner gets the line's own length times a factor: with 1.5, a line from 2000 to 6000
    // allows 6000 ms. At least 1 ms is used, so an empty or reversed range still gives a valid
    // interval.
    const float factor = s.RecordTimeFactor > 0 ? s.RecordTimeFactor : kDefaultRecordTimeFactor;
    const int interval = std::max(1, int(CLng(double(factor) * (AudioTo - AudioFrom))));
    if (!m_rolePlayTimer) {
        m_rolePlayTimer = Audio::audioBackend().createTicker();
        connect(m_rolePlayTimer.get(), &Audio::Ticker::timeout, this, &PageAudio::TimerRolePlay_Timer);
    }
    // Set before the ticker starts, as the wait below lasts only while it is true. It also keeps
    // PlayaFile off the recorder during the take.
    TimerRolePlayEnabled = true;
    m_rolePlayTimer->start(interval);
    // Handles events while waiting, and ends when the ticker or the stop button clears the flag,
    // at the latest two seconds after the planned end.
    Audio::audioBackend().waitFor([this] { return !TimerRolePlayEnabled; }, interval + 2000);
    // Stopped from elsewhere (the audio bar's stop) or not ended in time: what was recorded is kept.
    if (rec.Mode() != Audio::Mci::NotOpen)
        TimerRolePlay_Timer();
    return target;
}

// Finishes a take, called by the ticker or directly by RecordaFile. The order matters: the
// recording is stopped, saved and only then closed, since closing first would lose it. Clearing
// the flag lets RecordaFile go on.
void PageAudio::TimerRolePlay_Timer()
{
    Audio::MMControl& rec = m_mm.MMControlRecord;
    if (rec.Mode() == Audio::Mci::Recording)
        rec.setCommand(QStringLiteral("Stop"));
    rec.setCommand(QStringLiteral("Save"));
    rec.setCommand(QStringLiteral("Close"));
    if (m_rolePlayTimer)
        m_rolePlayTimer->stop();
    TimerRolePlayEnabled = false;
}

// Plays part of the file already named on the page player. The positions come as text and are used
// unscaled; From and To are set after the open and before Play.
void PageAudio::PlayPagePlayerSegment(const QString& from, const QString& to)
{
    Audio::MMControl& mci = m_mm.MMControl1;
    mci.setCommand(QStringLiteral("open"));
    mci.setFrom(CLng(Val(from)));
    mci.setTo(CLng(Val(to)));
    mci.setCommand(QStringLiteral("Play"));
}

void PageAudio::PlayaFile(const QString& filename, const QString& AudioFrom, const QString& AudioTo, int16_t WaitFlag)
{
    // The wait cursor belongs to QApplication, so it is set only when the program has one. Set and
    // restore are tied to the same flag, which keeps Qt's cursor stack balanced.
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // While a take is being recorded this player is busy, so the call plays nothing.
    if (!TimerRolePlayEnabled) {
        // Played on the learner-file player whichever page player is in use.
        Audio::MMControl& rec = m_mm.MMControlRecord;
        rec.Notify = false;
        rec.Shareable = false;
        rec.DeviceType = QStringLiteral("WaveAudio");
        rec.FileName = filename;
        rec.setCommand(QStringLiteral("Open"));
        // A segment whenever it has a length; "0", "0" plays the whole file.
        if (Val(AudioTo) > Val(AudioFrom) && Val(AudioFrom) >= 0) {
            // The same scaling as mciFactor, worked out here because the length must come from the
            // learner-file player.
            double factor = 1.0;
            if (programState().Mp3PositionScaling && !Module1::IsPcmWaveFile(filename)) {
                const double d = Module1::GetMp3DurationMs(filename);
                if (d > 0 && rec.Length() > 0)
                    factor = rec.Length() / d;
            }
            rec.setFrom(CLng(Val(AudioFrom) * factor));
            rec.setTo(CLng(Val(AudioTo) * factor));
        }
        // With WaitFlag set, Play returns only when the sound is over, and the player can be
        // closed straight away. Without it the player is left open, since closing would cut the
        // sound off.
        rec.Wait = WaitFlag != 0;
        rec.setCommand(QStringLiteral("Play"));
        if (WaitFlag)
            rec.setCommand(QStringLiteral("Close"));
        // Reset so that later commands on this shared player do not block.
        rec.Wait = false;
    }
    if (gui)
        QApplication::restoreOverrideCursor();
}
