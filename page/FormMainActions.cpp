// What a left press on a page object does. Page::pressAction (PagePointer.h) decides by type; this
// file carries it out through the audio layer, the exercise input, the viewers, navigation and the
// services of other subsystems (Services::hooks(), whose stand-ins say what is not there yet).
#include "page/FormMain.h"

#include "audio/AudioDevice.h"
#include "audio/PageAudio.h"
#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "controls/Lines.h"
#include "controls/PictureScrollBar.h"
#include "core/EditionCatalogue.h"
#include "core/FormShowMsg.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/SystemServices.h"
#include "page/PagePointer.h"
#include "page/PageServices.h"
#include "platform/PlainFiles.h"
#include "platform/PathResolver.h"
#include "platform/SharedFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>

namespace {

bool validIndex(const QList<PageObjectRecord>& list, int i)
{
    return i >= 0 && i < list.size();
}

/// Record n (1-based) of the dictionary's sound index: the 8-character name of the word's sound.
QString waveIndexName(int32_t n)
{
    const QString path = Services::hooks().pathManager(QStringLiteral("WaveIdx.far"), false, 0);
    QFile f;
    if (n < 1 || path.isEmpty() || !Platform::openPlainFile(f, path) || !f.seek(qint64(n - 1) * 8))
        return QString();
    const QByteArray bytes = f.read(8);
    if (bytes.size() < 8)
        return QString();
    return trimField(QString::fromLatin1(bytes));
}

} // namespace

void FormMain::MouseDown(int oldMouseDownOnObject, int MouseDownOnObject)
{
    Q_UNUSED(oldMouseDownOnObject);
    buffer.HScrollValue = HScroll1->Value();
    buffer.VScrollValue = VScroll1->Value();
    if (buffer.MouseDown(model.PageObjects, MouseDownOnObject))
        PictureMain->update();
}

void FormMain::ShowMessagePicture(const PageObjectRecord& o, bool translucent)
{
    const ProgramState& s = programState();
    QPixmap picture;
    if (s.DesignMode) {
        picture = QPixmap::fromImage(Platform::readPicture(Module1::PathManager(trimField(o.Text), true, 0)));
    } else {
        QString name = trimField(o.Text);
        name.chop(std::min<qsizetype>(4, name.size()));
        const QString target = s.TempFolder + QStringLiteral("Temp134~2.tmp");
        const QString path = Module1::ExtractFileFromJoined(name, target, s.IndexFileName, s.JoinedFileName, true);
        if (!path.isEmpty())
            picture = QPixmap::fromImage(Platform::readPicture(path));
        Platform::removeFile(target);
    }
    if (picture.isNull()) {
        // Nothing to show: no empty window beside the page.
        if (s.DebugMode)
            Services::hooks().plainMessageBox(QStringLiteral("The message picture \"%1\" cannot be found.").arg(trimField(o.Text)));
        return;
    }
    FormShowMsg* viewer = FormShowMsg::Load();
    if (translucent)
        VbTextTransparent::SetWindowAlpha(viewer, 200);
    viewer->setMessagePicture(picture);
    Module1::FitFormToPicture(viewer, true);
    viewer->setAttribute(Qt::WA_ShowWithoutActivating);
    viewer->setWindowFlag(Qt::WindowStaysOnTopHint);
    viewer->show();
}

int FormMain::ActivatePageObject(int anObjectID, int X, int Y, int Shift, int16_t& FlagMediaPlayer)
{
    ProgramState& s = programState();
    QList<PageObjectRecord>& objects = model.PageObjects;
    if (!validIndex(objects, anObjectID))
        return 0;
    auto commonEnd = [&] {
        PressOnObject = true;
        DragAnchorX = X;
        DragAnchorY = Y;
        return 0;
    };
    auto pressedLook = [&] { MouseDown(CurrentObjectIndex, CurrentObjectIndex); };
    PageObjectRecord& o = objects[anObjectID];

    switch (Page::pressAction(o, Shift, Page::PressContext{s.DesignMode, answersShown()})) {
    case Page::PressAction::DeleteObject:
        o.Lock = VbTrue;
        Page::authoringHooks().DeleteAnObject();
        CurrentObjectIndex = -1;
        HoverObjectIndex = -1;
        PrintObjects2PictureBox();
        BitbltPicture();
        return 2;
    case Page::PressAction::CopyObject:
        Module1::CopyPageObjectRecord(model.ExchangeObject, o);
        Page::authoringHooks().CopyandPasteControl();
        PrintObjects2PictureBox();
        BitbltPicture();
        return 2;
    case Page::PressAction::PassOn:
        return 0;

    case Page::PressAction::PlaySound:
    case Page::PressAction::DictionaryWord: {
        Services::hooks().locateMediaDisc(1);
        const bool dictionaryWord = Page::pressAction(o, Shift, Page::PressContext{s.DesignMode, answersShown()})
                                    == Page::PressAction::DictionaryWord;
        pageAudio->LastPlayedObject = int16_t(LastPlayedObject);
        pageAudio->CurrentObjectIndex = int16_t(CurrentObjectIndex);
        const bool played = pageAudio->PressSoundObject(int16_t(anObjectID), int16_t(Shift), dictionaryWord,
                                                        FlagMediaPlayer);
        LastPlayedObject = pageAudio->LastPlayedObject;
        CurrentObjectIndex = pageAudio->CurrentObjectIndex;
        if (!played) {
            DictionaryWordAction(anObjectID);
            return 2;
        }
        if (s.DesignMode && Shift == 0 && CheckInfo && CheckInfo->isChecked())
            MakeGraphOnSoundScript(int16_t(anObjectID));
        if (s.UseMciSound)
            s.AudioButtonMouse = 1;
        pressedLook();
        return s.UseMciSound ? commonEnd() : 1;
    }

    case Page::PressAction::PlayRecording: {
        const QString name = trimField(o.Text) + QStringLiteral(".wav");
        const QString path = Module1::PathManager(name, false, -1);
        // Another user's link, or a pipe, in the place of her recording: nothing is played from it, she
        // is told why, and the microphone keeps its look.
        const Platform::PathTrust trust =
            path.isEmpty() ? Platform::PathTrust::Usable : Platform::pathTrust(Platform::resolvePath(path));
        if (trust != Platform::PathTrust::Usable) {
            Services::hooks().showMessageForm(
                QStringLiteral("What stands in the place of your recording %1 was left alone: %2. Nothing was played "
                               "from it. Whoever looks after this computer can remove it from the learners' folder.")
                    .arg(trimField(o.Text), Platform::leftAloneReason(trust)),
                1, false, 0, QString());
            return commonEnd();
        }
        // Looked at without opening: a pipe put there since never holds the page.
        if (path.isEmpty() || !Platform::isPlainFile(Platform::resolvePath(path))) {
            // Told in words: which recording, and what the learner can do; no folder of the machine.
            const QString recording = trimField(o.Text);
            const QString text =
                o.FileType == PageFileVar
                    ? QStringLiteral("Your recording %1 is missing: it was deleted or moved away. To record again, "
                                     "remove this microphone and place a new one with the \"Record Voice\" tool.")
                    : QStringLiteral("The recording %1 of this page is not there: it has not been made in your "
                                     "folder. To record your own voice, place a microphone on the page with the "
                                     "\"Record Voice\" tool.");
            Services::hooks().showMessageForm(text.arg(recording), 1, false, 0, QString());
            return commonEnd();
        }
        PlayLearnerRecording(path);
        pressedLook();
        return commonEnd();
    }

    case Page::PressAction::OpenMovie: {
        s.AudioButtonMouse = 1;
        ButtonAudio_Click(2);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        s.MovieSubtitleFile = trimField(o.Picmask);
        s.MovieFile = Module1::PathManager(trimField(o.Text), true, 0);
        // A name no folder rule takes stays as the object gives it, so the player's message names it.
        if (s.MovieFile.isEmpty())
            s.MovieFile = trimField(o.Text);
        if (s.EditionNumber == 1) {
            s.MovieFile.replace(QStringLiteral("\\I"), QStringLiteral("\\D"));
            s.MovieFile.replace(QStringLiteral("/I"), QStringLiteral("/D"));
        }
        const bool newer = Shift != 0 || (s.EditionNumber == 10 && s.PackNumber == 11) || s.EditionNumber == 24;
        // The players put the default pointer back when they load; the stand-in does not.
        QApplication::restoreOverrideCursor();
        // The player check: what the movies need and the player cannot decode is named with the
        // packages that bring it; the movie opens all the same.
        if (const QStringList lacks = Services::hooks().moviePlayerLacks(); !lacks.isEmpty())
            Module1::OfferMediaPlayerSetup(lacks.join(QStringLiteral(", ")));
        Services::hooks().showMoviePlayer(newer);
        return 2;
    }

    case Page::PressAction::OpenFlash:
        if (Text1)
            Text1->setText(o.Text);
        Services::hooks().showFlashPlayer(Module1::PathManager(trimField(o.Text), true, 0));
        return commonEnd();

    case Page::PressAction::OpenWebLink:
        if (Text1)
            Text1->setText(o.Text);
        if (o.Text.contains(QStringLiteral("www2"))) {
            const QString address = Page::webLinkAddress(s.WebBaseUrl, o.Text);
            if (address.isEmpty())
                Services::hooks().plainMessageBox(
                    QStringLiteral("Web links are not available in this version yet: the publisher's web address is not set."));
            else
                InternetNavigator11.NavigateToURL(address);
        }
        return commonEnd();

    case Page::PressAction::OpenPage: {
        if (Text1)
            Text1->setText(o.Text);
        pressedLook();
        const PageObjectRecord link = o; // the page change replaces the objects
        const QString key = trimField(link.Text);
        // A link to a page the book lacks says so and leaves the learner on her page.
        if (!PageNavigation::linkOpens(pageNames(), key)) {
            Services::hooks().showMessageForm(QStringLiteral("Invalid Path Or File Not Found: ") + key, 1, false, 0,
                                              QString());
            return 2;
        }
        SetCurrentUnitLessonPartAndPage(key, link.PointX, link.PointY, true);
        return 2;
    }

    case Page::PressAction::PressedLook:
        pressedLook();
        return commonEnd();

    case Page::PressAction::ShowMessagePicture:
        pressedLook();
        ShowMessagePicture(o, o.Solid != 0);
        return 2;

    case Page::PressAction::ToggleMessageText:
        pressedLook();
        if (s.MessageTextOpen) {
            FormShowMsgText::Unload();
            s.MessageTextOpen = false;
        } else {
            model.ExchangeObject.Text = trimField(o.Text);
            FormShowMsgText* viewer = FormShowMsgText::Load(trimField(o.Text));
            Module1::FitFormToPicture(viewer, true);
            viewer->setAttribute(Qt::WA_ShowWithoutActivating);
            viewer->setWindowFlag(Qt::WindowStaysOnTopHint);
            viewer->show();
            s.MessageTextOpen = true;
        }
        return 2;

    case Page::PressAction::StartRolePlay:
    case Page::PressAction::StartRolePlayTest: {
        const bool test = o.ExtraValue == 1;
        DisableRolePlay();
        s.AudioButtonMouse = 1;
        ButtonAudio_Click(2); // page audio stops
        s.RolePlayRunning = true;
        model.ExchangeObject.Text = o.Text;
        s.RolePlayCharacter = int16_t(o.BackColor);
        s.RolePlayContext = test ? 1 : 0;
        // The test reads this page's lines only: never the lines a previous page left behind.
        Page::rolePlayLines() = test ? Page::rolePlayTestLines(objects, o.Text) : QList<PageObjectRecord>();
        Services::hooks().showRolePlayStart(o.Text);
        return 2;
    }
    case Page::PressAction::NothingMore:
        return 2;

    case Page::PressAction::ActivateTextBox:
        TextBoxmakeActive(anObjectID);
        return commonEnd();

    case Page::PressAction::TickCheckBox:
        CurrentObjectIndex = anObjectID;
        CheckBoxObjectIndex = anObjectID;
        SetCheckBoxToObject();
        if (validIndex(objects, anObjectID))
            Module1::CopyPageObjectRecord(model.ExchangeObject, objects[anObjectID]);
        return commonEnd();

    case Page::PressAction::CommonEnd:
        return commonEnd();
    }
    return 0;
}

void FormMain::DictionaryWordAction(int anObjectID)
{
    ProgramState& s = programState();
    const PageObjectRecord o = model.PageObjects[anObjectID]; // a copy: playing yields to events
    switch (Page::dictionaryAction(s.EditionNumber, Module1::GetPackBookEdition(), Module1::IsCorvanePack())) {
    case Page::DictionaryAction::FullDictionary:
        s.DicLookupPending = true;
        s.DicLookupWord = trimField(o.PicID).replace(u'*', u' ');
        Services::hooks().showFullDictionary();
        return;
    case Page::DictionaryAction::DesignSound:
        if (s.DesignMode)
            PlayWordSound(Module1::PathManager(trimField(o.PicID), true, -2), false);
        return;
    case Page::DictionaryAction::Pronounce: {
        QString text = o.Text;
        text.remove(QStringLiteral("//"));
        Services::hooks().playWordPronunciation(text, true);
        return;
    }
    case Page::DictionaryAction::WordSounds:
        break;
    }
    int32_t record = 0;
    LabelMeaning->setText(Services::hooks().getFarsiMeaning(Page::dictionaryPhrase(o.PicID, 0), record));
    WordPlaybackStop = false;
    const QPointer<FormMain> self(this);
    for (const QString& word : Page::dictionaryWords(o.PicID)) {
        if (WordPlaybackStop)
            break;
        int32_t n = 0;
        Services::hooks().getFarsiMeaning(word, n);
        if (n <= 0)
            continue; // not in the dictionary
        const QString name = waveIndexName(n);
        if (name.isEmpty())
            continue;
        const QString path = Module1::ExtractDictionaryFile(name, s.TempFolder + QStringLiteral("Temp134~2.wav"),
                                                            s.IndexFileName, s.JoinedFileName);
        if (!path.isEmpty())
            PlayWordSound(path, true);
        if (!self)
            return; // the window closed while the word played
    }
}

void FormMain::PlayWordSound(const QString& path, bool toTheEnd)
{
    if (!WordPlayer)
        WordPlayer = new Audio::MMControl(this);
    Audio::MMControl& player = *WordPlayer;
    player.setCommand(QStringLiteral("Close"));
    player.FileName = path;
    player.setCommand(QStringLiteral("Open"));
    if (player.Error() != 0)
        return;
    player.setCommand(QStringLiteral("Play"));
    if (!toTheEnd || player.Error() != 0)
        return;
    // Window events go on while the word plays; the wait ends at the word's end, on a new press
    // or the window closing, on a player error, or after the word's length and a margin.
    const QPointer<Audio::MMControl> guarded(WordPlayer);
    const QPointer<FormMain> self(this);
    const bool ended = Page::waitWithEvents(
        [guarded] { return !guarded || guarded->Mode() != Audio::Mci::Playing || guarded->Error() != 0; },
        std::max(0, player.Length()) + 3000, [self] { return !self || self->WordPlaybackStop; });
    if (!ended && guarded)
        player.setCommand(QStringLiteral("Stop"));
}

void FormMain::PlayLearnerRecording(const QString& path)
{
    // On the page player, then the audio bar's play.
    if (!pageAudio)
        return;
    if (programState().UseMciSound) {
        Audio::MMControl& mci = pageAudio->mmControls().MMControl1;
        mci.setCommand(QStringLiteral("Close"));
        mci.FileName = path;
        mci.setCommand(QStringLiteral("Open"));
    } else {
        Audio::MediaPlayer& wmp = pageAudio->mediaPlayerHost().WindowsMediaPlayer1;
        wmp.setURL(path);
        wmp.play();
    }
    // The position bar runs over the recording, not over the sound played before it.
    pageAudio->setBarMaxFromPlayer(!programState().UseMciSound);
    programState().AudioButtonMouse = 1;
    ButtonAudio_Click(0);
}
