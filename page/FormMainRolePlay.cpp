// The page role play: the script lines of one page sound as a dialogue, the learner's turns in the
// say-the-sentence window (speak mode) or their own recordings played back (play mode).
#include "audio/windows/FormSR2.h"
#include "audio/windows/FormSentencePronounce3.h"
#include "audio/windows/FormVoiceCommand.h"
#include "audio/AudioHelpers.h"
#include "audio/PageAudio.h"
#include "audio/PronounceGraph.h"
#include "content/FormChooseDir.h"
#include "core/SystemServices.h"
#include "core/VbRuntime.h"
#include "core/windows/FormPopUp.h"
#include "platform/PathResolver.h"
#include "content/PathManager.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/RolePlayScript.h"
#include "platform/PersianLetters.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "platform/StartCode.h"
#include "records/LearnerList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <algorithm>

#include <unistd.h>

namespace {
constexpr int32_t kRed = 255, kGreen = 65280;

const QString kRecordingKept = QStringLiteral("your recording of this line");

void letEventsThrough()
{
    QCoreApplication::processEvents();
}

/// False, and the learner told in words, when her recording at `path` is another user's link or a
/// pipe: nothing is played from it.
bool playableOrTold(const QString& path)
{
    const Platform::PathTrust trust = Platform::pathTrust(path);
    if (trust == Platform::PathTrust::Usable)
        return true;
    Services::hooks().plainMessageBox(
        Audio::leftAloneWords(path, kRecordingKept, trust, QStringLiteral("Nothing was played from it.")));
    return false;
}

/// What stands at a folder chosen for her recordings, as the shared-folder layer sees it: Usable for
/// a folder it opens (following only trusted links) or a name where nothing stands; otherwise why
/// it is left alone (another user's link at it or on its way, a pipe where the folder should be).
Platform::PathTrust chosenFolderTrust(const QString& folder)
{
    const QString path = QDir::cleanPath(folder);
    if (const int fd = Platform::openTrustedFolder(path); fd >= 0) {
        ::close(fd);
        return Platform::PathTrust::Usable;
    }
    const Platform::PathTrust trust = Platform::pathTrust(path, false);
    return trust != Platform::PathTrust::Usable ? trust : Platform::pathTrust(path, true);
}

/// The one message when the folder she chose for her recordings (last time, or now) was left alone.
QString chosenFolderLeftAlone(Platform::PathTrust trust, bool lastTime)
{
    const QString reason = Platform::leftAloneReason(trust);
    if (lastTime)
        return QStringLiteral("The folder you chose last time for your recordings was left alone: %1. Nothing was "
                              "copied into it and nothing of yours was lost. Choose a folder for them again.")
            .arg(reason);
    return QStringLiteral("None of your recordings was copied: the folder you chose for them was left alone: %1. "
                          "Nothing of yours was lost; they are still in your folder.")
        .arg(reason);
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
    m_rolePlayInProgress = true;
    const bool noModelFirst = Lock::GetOptionFlag(QStringLiteral("PlayRolePlayAudio"));
    // -1: no line acted on yet, so a first line that starts at 0 ms is acted on too.
    int64_t previousStart = -1;
    QString previousRecording;
    bool toldLeftAlone = false; // once a role play: a line after it plays on
    for (int16_t line = 1; line <= count; ++line) {
        // Honoured before any next line, also after a page change took this page's lines away.
        if (s.StopRolePlayRequest) {
            m_rolePlayInProgress = false;
            StopRolePlay();
            return;
        }
        RolePlayScript::LineProperties p;
        p.AudioFrom = int32_t(previousStart < 0 ? -1 : previousStart);
        const int index = RolePlayScript::GetCurrentAudioProperties(model.PageObjects, WaveFileName, line, p);
        if (index < 0 || p.AudioFrom == previousStart)
            continue; // a missing line number, or a line with the start of the one before
        previousStart = p.AudioFrom;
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
                const bool leftAlone = Platform::pathTrust(path) != Platform::PathTrust::Usable;
                if (leftAlone && !toldLeftAlone)
                    toldLeftAlone = !playableOrTold(path);
                else if (!leftAlone && QFile::exists(path))
                    PlayaFile(path, QStringLiteral("0"), QStringLiteral("0"), true);
            }
            letEventsThrough();
        }
    }
    m_rolePlayInProgress = false;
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

QUENDA_START_CODE FormMain::RolePlayStartCalls& FormMain::RolePlayStartHooks()
{
    static RolePlayStartCalls calls;
    return calls;
}

// --- the sound-script menu ----------------------------------------------------------------------

void FormMain::SetPopupMenuItems(int16_t DictMode)
{
    FormPopUp* menu = FormPopUp::instance();
    ProgramState& s = programState();
    auto& items = menu->SoundScriptPopup;
    if (DictMode != 0) {
        items[2]->setVisible(false);
        items[3]->setVisible(false);
        items[8]->setVisible(false);
        for (int i : {1, 4, 5})
            items[i]->setVisible(true);
        return;
    }
    for (int i : {1, 2, 3, 4, 8})
        items[i]->setVisible(true);
    items[5]->setVisible(false);
    if (CurrentObjectIndex < 0 || CurrentObjectIndex >= model.PageObjects.size())
        return;
    const PageObjectRecord& o = model.PageObjects.at(CurrentObjectIndex);
    s.CurrentSoundName = trimField(o.PicID);
    s.CurrentAudioFrom = Vb::CLng(Vb::Val(o.PicDown));
    const QString name = RolePlayScript::recordingName(s.CurrentSoundName, s.CurrentAudioFrom);
    items[2]->setEnabled(Platform::isSinglePathComponent(name)
                         && QFile::exists(Module1::PathManager(name, false, -1)));
}

void FormMain::showSoundScriptMenu(int index, QPoint at)
{
    if (index < 0 || index >= model.PageObjects.size())
        return;
    CurrentObjectIndex = index;
    const PageObjectRecord& o = model.PageObjects.at(index);
    programState().CurrentSoundName = trimField(o.PicID);
    SetPopupMenuItems(o.Solid);
    FormPopUp::setSoundScriptHandler([this](int i) { PopupMenuEvent(int16_t(i)); });
    // Centred on the click, its top at the click.
    QMenu* menu = FormPopUp::instance()->mnuSoundScript;
    QPoint global = mapToGlobal(at);
    global.rx() -= menu->sizeHint().width() / 2;
    menu->popup(global);
}

void FormMain::PopupMenuEvent(int16_t Index)
{
    if (CurrentObjectIndex < 0 || CurrentObjectIndex >= model.PageObjects.size())
        return;
    ProgramState& s = programState();
    const PageObjectRecord o = model.PageObjects.at(CurrentObjectIndex);
    s.CurrentSoundName = trimField(o.PicID);
    s.CurrentAudioFrom = Vb::CLng(Vb::Val(o.PicDown));
    s.CurrentAudioTo = Vb::CLng(Vb::Val(o.PicMove));
    const QString text = trimField(o.Text);

    if (o.Solid != 0) {
        QString w = text;
        w.remove(QStringLiteral("//"));
        if (Index == 1) {
            Services::hooks().playWordPronunciation(w, true);
        } else if (Index == 4) {
            s.ModelSoundFile = Services::hooks().playWordPronunciation(w, false);
            s.CurrentAudioFrom = 0;
            s.CurrentAudioTo = 0;
            // Every dictionary word practises under one name; the practice left by the word
            // before is another word's, so it goes: the learner's folder keeps one word's
            // attempts at most, and no word shows another's scores or recordings.
            s.CurrentSoundName = QStringLiteral("temp1298.wav");
            forgetDictionaryWordPractice();
            s.SentenceToSay = w.trimmed();
            showPronounceWindow();
        } else if (Index == 5) {
            s.DicLookupPending = true;
            s.DicLookupWord = w.trimmed();
            Services::hooks().showFullDictionary();
        }
        return;
    }

    const auto prepareModel = [&]() {
        pageAudio->closePagePlayer();
        const qsizetype at = text.indexOf(QStringLiteral("//"));
        if (at < 0)
            return false;
        s.SentenceToSay = text.mid(at + 2).trimmed();
        s.SentenceTranslation = text.left(at).trimmed();
        s.ModelSoundFile = RolePlayScript::playablePath(s.CurrentSoundName, QStringLiteral("Temp134~3.wav"));
        return true;
    };
    switch (Index) {
    case 1: {
        pageAudio->closePagePlayer();
        pageAudio->FillAudioRectRolePlay(s.CurrentAudioFrom, s.CurrentAudioTo, 0);
        int16_t flag = 0;
        PlaySoundWhenClickOnScriptObject(int16_t(CurrentObjectIndex), flag, 0);
        break;
    }
    case 2: {
        BitbltPicture();
        pageAudio->FillAudioRectRolePlay(s.CurrentAudioFrom, s.CurrentAudioTo, 0);
        const QString name = RolePlayScript::recordingName(s.CurrentSoundName, s.CurrentAudioFrom);
        if (Platform::isSinglePathComponent(name) && playableOrTold(Module1::PathManager(name, false, -1)))
            PlayaFile(Module1::PathManager(name, false, -1), QStringLiteral("0"), QStringLiteral("0"), true);
        BitbltPicture();
        break;
    }
    case 3:
        if (!prepareModel())
            break;
        s.RolePlaySentences = GetCnCRolePlay(s.CurrentSoundName);
        FormSR2::showModal(this);
        break;
    case 4:
        if (!prepareModel())
            break;
        showPronounceWindow();
        break;
    case 9:
    case 10:
    case 11:
        saveMyVoice(Index);
        break;
    default:
        break;
    }
}

void FormMain::forgetDictionaryWordPractice()
{
    const QString base = Pronounce::soundBase(programState().CurrentSoundName);
    const QString folder = base.isEmpty() ? QString() : FormSentencePronounce3::practiceFolder();
    if (folder.isEmpty())
        return;
    // Only her plain files go, by the held practice folder; another user's link or a pipe at a name
    // is left alone, and the practice window that opens next says so.
    for (const QString& file : Pronounce::practiceNames(folder + base, 0))
        if (Platform::isPlainFile(file))
            Platform::removeFile(file);
}

void FormMain::showPronounceWindow()
{
    const ProgramState& s = programState();
    const bool vc = s.VoiceCommandAvailable && s.VoiceCommandOn;
    auto* voice = vc ? qobject_cast<FormVoiceCommand*>(s.VoiceCommandForm) : nullptr;
    if (voice)
        voice->setVoiceCommand(QStringLiteral("VoiceCommandDeactive"), 18, false);
    FormSentencePronounce3::showModal(this);
    if (voice) {
        voice->setVoiceCommand(QStringLiteral("VoiceCommandEnabled"), 18, true);
        voice->setVoiceCommand(QStringLiteral("VoiceCommandActive"), 18, true);
    }
}

void FormMain::saveMyVoice(int16_t Index)
{
    ProgramState& s = programState();
    const QString folder = Module1::PathManager(QStringLiteral(".wav"), false, -1).chopped(4);
    // The folder chosen last time, now another user's link or a pipe, is not offered by the chooser
    // (it starts at the drive instead): she is told why before she chooses again.
    const QString before = s.ChooseDirPath.trimmed().isEmpty() ? QString() : QDir::cleanPath(s.ChooseDirPath.trimmed());
    const Platform::PathTrust beforeTrust =
        before.isEmpty() ? Platform::PathTrust::Usable : chosenFolderTrust(before);
    if (beforeTrust != Platform::PathTrust::Usable)
        Services::hooks().plainMessageBox(chosenFolderLeftAlone(beforeTrust, true));
    FormChooseDir::choose(this, QStringLiteral("Choose Folder"));
    const QString target = s.ChooseDirPath;
    if (target.isEmpty() || folder.isEmpty())
        return;
    // Nothing is copied into a chosen folder that is another user's link or no folder at all.
    if (const Platform::PathTrust trust = chosenFolderTrust(target); trust != Platform::PathTrust::Usable) {
        if (!(beforeTrust == trust && QDir::cleanPath(target) == before))
            Services::hooks().plainMessageBox(chosenFolderLeftAlone(trust, false));
        return;
    }
    const QString name = RolePlayScript::recordingName(s.CurrentSoundName, s.CurrentAudioFrom);
    QString pattern;
    if (Index == 9)
        pattern = name;
    else if (Index == 10 && name.contains(u'_'))
        pattern = name.section(u'_', 0, 0) + QStringLiteral("*.wav");
    else if (Index == 11)
        pattern = name.left(6) + QStringLiteral("*.wav");
    if (pattern.isEmpty())
        return;
    // Listed and read through the layer: her folder is reached by trusted links only, and a name
    // that is another user's link or a pipe is left alone (nothing of what it names is copied).
    QList<QByteArray> names;
    QString problem;
    if (!Platform::listFolder(folder, &names, &problem)) {
        // Her folder left alone (another user's link, a pipe in its place) is said in the learner
        // list's words for it.
        const Platform::PathTrust trust = Platform::pathTrust(QDir::cleanPath(folder), false);
        if (const QString leftAlone = Records::LearnerFolderLeftAlone(s.CurrentUser); !leftAlone.isEmpty()) {
            Services::hooks().plainMessageBox(
                leftAlone
                + QStringLiteral(" None of your recordings was copied. Whoever looks after this computer can remove it "
                                 "from the learners' folder."));
            return;
        } else if (trust == Platform::PathTrust::Usable && !QFileInfo::exists(folder)) {
            names.clear(); // no folder yet: no recording to copy
        } else {
            Services::hooks().plainMessageBox(
                QStringLiteral("None of your recordings was copied: your folder could not be read (%1).").arg(problem));
            return;
        }
    }
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    QStringList chosen;
    for (const QByteArray& n : names)
        if (const QString fileName = QFile::decodeName(n); match.match(fileName).hasMatch())
            chosen << fileName;
    std::sort(chosen.begin(), chosen.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    struct Recording {
        QString name;
        QByteArray bytes;
    };
    QList<Recording> recordings;
    QStringList told;
    qint64 bytes = 0;
    for (const QString& fileName : chosen) {
        const QString from = folder + fileName;
        Recording r{fileName, {}};
        bool missing = false;
        Platform::PathTrust trust = Platform::pathTrust(from);
        if (trust == Platform::PathTrust::Usable && !Platform::readPlainFile(from, &r.bytes, nullptr, &missing)) {
            if (missing)
                continue; // gone since the listing
            trust = Platform::pathTrust(from);
            if (trust == Platform::PathTrust::Usable)
                trust = Platform::PathTrust::Unusable;
        }
        if (trust != Platform::PathTrust::Usable) {
            told << Audio::leftAloneWords(from, QStringLiteral("your recording of a line"), trust,
                                          QStringLiteral("It was not copied."));
            continue;
        }
        bytes += r.bytes.size();
        recordings << r;
    }
    const qint64 needMb = Vb::CLng(double(bytes) / (1024.0 * 1024.0));
    if (needMb >= basCommon::GetDiskFreeSpace(target)) {
        Services::hooks().plainMessageBox(QStringLiteral("Not Enogh Free Disk Space to save files"));
        if (!told.isEmpty())
            Services::hooks().plainMessageBox(told.join(u'\n'));
        return;
    }
    for (const Recording& r : recordings) {
        // Saved whole under its own name (an older copy there is replaced only by a whole new one).
        QString why;
        if (!Platform::writeFileAtomically(QDir(target).filePath(r.name), r.bytes, &why))
            told << QStringLiteral("Your recording %1 could not be copied to the folder you chose: %2.").arg(r.name, why);
    }
    if (!told.isEmpty())
        Services::hooks().plainMessageBox(told.join(u'\n'));
}
