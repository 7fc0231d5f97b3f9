// The page role play: the script lines of one page sound as a dialogue, the learner's turns in the
// say-the-sentence window (speak mode) or their own recordings played back (play mode).
#include "audio/FormSR2.h"
#include "audio/PageAudio.h"
#include "content/PathManager.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/RolePlayScript.h"

#include <QCoreApplication>
#include <QFile>

namespace {
constexpr int32_t kRed = 255, kGreen = 65280;

void letEventsThrough()
{
    QCoreApplication::processEvents();
}
} // namespace

int16_t FormMain::GetMaxRolePlay(const QString& WaveFileName) const
{
    return RolePlayScript::GetMaxRolePlay(model.PageObjects, WaveFileName);
}

int32_t FormMain::GetNextRoleStartTime(int16_t RoleNumber, const QString& WaveFileName) const
{
    return RolePlayScript::GetNextRoleStartTime(model.PageObjects, RoleNumber, WaveFileName);
}

QString FormMain::GetCnCRolePlay(const QString& WaveFileName) const
{
    return RolePlayScript::GetCnCRolePlay(model.PageObjects, WaveFileName);
}

void FormMain::StopRolePlay()
{
    DisableRolePlay();
    BitbltPicture();
    programState().StopRolePlayRequest = false;
}

void FormMain::PlayaFile(const QString& file, const QString& from, const QString& to, bool wait)
{
    pageAudio->PlayaFile(file, from, to, wait ? 1 : 0);
}

void FormMain::scrollRoleLineIntoView(int32_t top, int32_t height)
{
    if (top + height > VScroll1->Value() + PictureMain->height())
        VScroll1->setValue(std::max(0, int(top - PictureMain->height() + height)));
}

void FormMain::runRolePlay(int16_t RoleNumber, const QString& WaveFileName, bool allCharacters)
{
    ProgramState& s = programState();
    RolePlayLineNumber = RoleNumber;
    if (s.StopRolePlayRequest || RoleNumber > RolePlayLineCount) {
        StopRolePlay();
        return;
    }
    if (RolePlayStartHooks().unload)
        RolePlayStartHooks().unload();
    const int16_t count = RolePlayLineCount;
    const bool noModelFirst = Lock::GetOptionFlag(QStringLiteral("PlayRolePlayAudio"));
    // -1: no line acted on yet, so a first line that starts at 0 ms is acted on too.
    int64_t previousStart = -1;
    QString previousRecording;
    for (int16_t line = 1; line <= count; ++line) {
        RolePlayScript::LineProperties p;
        p.AudioFrom = int32_t(previousStart < 0 ? -1 : previousStart);
        const int index = RolePlayScript::GetCurrentAudioProperties(model.PageObjects, WaveFileName, line, p);
        if (index < 0 || p.AudioFrom == previousStart)
            continue; // a missing line number, or a line with the start of the one before
        previousStart = p.AudioFrom;
        if (s.StopRolePlayRequest) {
            StopRolePlay();
            return;
        }
        scrollRoleLineIntoView(p.CurrentY, p.CurrentHeight);
        const bool learners = allCharacters || p.PrrsonajID == s.RolePlayCharacter;
        if (learners && s.RolePlayMode == 2) {
            BitbltPicture();
            pageAudio->FillAudioRectRolePlay(p.AudioFrom, p.AudioTo, kRed);
            if (!noModelFirst)
                PlayaFile(p.AudioFileName, QString::number(p.AudioFrom), QString::number(p.AudioTo), true);
            s.SentenceToSay = p.EnglishText;
            s.ModelSoundFile = p.AudioFileName;
            s.CurrentAudioFrom = p.AudioFrom;
            s.CurrentAudioTo = p.AudioTo;
            s.CurrentSoundName = WaveFileName.trimmed();
            FormSR2::showModal(this);
            letEventsThrough();
        } else if (!learners) {
            BitbltPicture();
            pageAudio->FillAudioRectRolePlay(p.AudioFrom, p.AudioTo, kGreen);
            PlayaFile(p.AudioFileName, QString::number(p.AudioFrom), QString::number(p.AudioTo), true);
            letEventsThrough();
        } else if (s.RolePlayMode == 1) {
            const QString name = RolePlayScript::recordingName(WaveFileName.trimmed(), p.AudioFrom);
            previousStart = 0;
            if (name != previousRecording) {
                previousRecording = name;
                BitbltPicture();
                pageAudio->FillAudioRectRolePlay(p.AudioFrom, p.AudioTo, kRed);
                const QString path = Module1::PathManager(name, false, -1);
                if (QFile::exists(path))
                    PlayaFile(path, QStringLiteral("0"), QStringLiteral("0"), true);
            }
            letEventsThrough();
        }
    }
    BitbltPicture();
    pageAudio->TimerRolePlayEnabled = false;
    if (RolePlayStartHooks().showAgain)
        RolePlayStartHooks().showAgain();
}

void FormMain::PlayNextRoleNew(int16_t RoleNumber, const QString& WaveFileName)
{
    runRolePlay(RoleNumber, WaveFileName, false);
}

void FormMain::PlayNextMonoRoleNew(int16_t RoleNumber, const QString& WaveFileName)
{
    runRolePlay(RoleNumber, WaveFileName, true);
}

void FormMain::startPageRolePlay(const QString& rolePlayText, int16_t character, int16_t mode)
{
    ProgramState& s = programState();
    s.StopRolePlayRequest = false; // a fresh start: an old stop asked nothing of this run
    s.RolePlayCharacter = character;
    s.RolePlayMode = mode;
    s.CurrentSoundName = rolePlayText.section(u':', 0, 0).trimmed();
    RolePlayLineCount = GetMaxRolePlay(s.CurrentSoundName);
    s.RolePlaySentences = GetCnCRolePlay(s.CurrentSoundName);
    const QString sound = s.CurrentSoundName;
    if (character == -1)
        PlayNextMonoRoleNew(1, sound);
    else
        PlayNextRoleNew(1, sound);
}

FormMain::RolePlayStartCalls& FormMain::RolePlayStartHooks()
{
    static RolePlayStartCalls calls;
    return calls;
}
