// Movie role play in the newer player: the learner takes one speaker's part. At each of the role's
// lines the movie pauses and the speech window takes the sentence (speak mode), or the learner's
// recording plays over the muted movie (play mode). Markers on the seek bar show the role's lines,
// red where a recording exists; a menu on a marker replays the learner's voice or the movie's scene.
#include "movies/MoviePlayerWindow.h"

#include "audio/AudioDevice.h"
#include "audio/AudioHelpers.h"
#include "audio/MMControls.h"
#include "audio/PageAudio.h"
#include "audio/windows/FormSR2.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/SystemServices.h"
#include "core/windows/FormPopUp.h"
#include "movies/FormMovieScriptDic.h"
#include "movies/FormRolePlayStart.h"
#include "movies/RolePlayChoice.h"
#include "page/FormMain.h"
#include "platform/PathResolver.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace Movies {

namespace {

constexpr int kMarkerTop = 572;
constexpr uint32_t kRed = 255;

QPixmap markerPicture(const QColor& colour)
{
    QPixmap p(9, 14);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(40, 40, 40));
    painter.setBrush(colour);
    const QPoint pennant[] = {{0, 0}, {8, 0}, {8, 9}, {4, 13}, {0, 9}};
    painter.drawPolygon(pennant, 5);
    return p;
}

QPixmap resBitmap(const QString& name)
{
    return Module1::LoadPictureFromResDll(nullptr, programState().ResourceDllHandle, name, false);
}

} // namespace

void MoviePlayerWindow::buildRolePlayControls()
{
    PictureTagRed = markerPicture(QColor(220, 30, 30));
    PictureTagGray = markerPicture(QColor(150, 150, 150));
    auto* marker = new QLabel(this);
    marker->setObjectName(QStringLiteral("ImageTag"));
    marker->setProperty("tagMarker", 0);
    marker->installEventFilter(this);
    marker->setCursor(Qt::PointingHandCursor);
    marker->hide();
    ImageTag = {marker};
    ImagePersonaj = new QLabel(this);
    ImagePersonaj->setObjectName(QStringLiteral("ImagePersonaj"));
    ImagePersonaj->hide();
}

Audio::MMControl& MoviePlayerWindow::recordPlayer()
{
    // The learner-file player the page window shares; a player of its own when no page is open.
    if (FormMain* page = FormMain::instance(); page && page->pageAudio)
        return page->pageAudio->mmControls().MMControlRecord;
    static Audio::MMControl* own = nullptr;
    if (!own)
        own = new Audio::MMControl;
    return *own;
}

QString MoviePlayerWindow::CearTextCompletly(const QString& word)
{
    return RolePlayChoice::CearTextCompletly(word);
}

QString MoviePlayerWindow::ReplaceWordsFromScriptDictionary(const QString& sentence) const
{
    return replaceScriptWords(sentence);
}

QString replaceScriptWords(const QString& sentence)
{
    const bool design = programState().DesignMode;
    std::function<QString(const QString&)> lookUp;
    if (design)
        lookUp = [](const QString& word) { return FormMovieScriptDic::loaded().findaword(word); };
    return RolePlayChoice::ReplaceWordsFromScriptDictionary(sentence, design, lookUp);
}

bool MoviePlayerWindow::isRoleLine(int line) const
{
    if (line < 0 || line >= SubtitleLines.size())
        return false;
    const QString role = roleText.trimmed();
    return role.compare(QStringLiteral("ALL"), Qt::CaseInsensitive) == 0
           || role.compare(SubtitleLines[line].Speaker.trimmed(), Qt::CaseInsensitive) == 0;
}

QString MoviePlayerWindow::recordingName(int line) const
{
    if (line < 0 || line >= SubtitleLines.size())
        return QString();
    const QString movie = RolePlayChoice::GetMediaFileName(programState().MovieFile);
    if (movie.size() <= 4)
        return QString();
    const QString name = movie.chopped(4) + u'_' + QString::number(SubtitleLines[line].StartMs) + QStringLiteral(".wav");
    return Platform::isSinglePathComponent(name) ? name : QString();
}

void MoviePlayerWindow::installSpeechHooks()
{
    FormSR2::Hooks& h = FormSR2::hooks();
    h.playPartOfMovie = [this] { PlayaPartofMovie(); };
    h.moviePositionMs = [this] { return m_engine ? int32_t(std::lround(m_engine->currentPosition() * 1000.0)) : 0; };
    h.pauseMovie = [this] {
        if (m_engine)
            m_engine->pause();
    };
}

void MoviePlayerWindow::DisableRolePlay()
{
    ProgramState& s = programState();
    if (FormMain* page = FormMain::instance(); page && page->pageAudio) {
        page->DisableRolePlay();
    } else {
        s.RolePlayRunning = false;
        s.CurrentSoundName.clear();
    }
}

void MoviePlayerWindow::ButtonRolePLay_Click()
{
    if (!m_engine)
        return;
    if (ButtonRolePLay->Tag().toString() != u"Start Role Play") {
        RolePlayStop();
        return;
    }
    ProgramState& s = programState();
    // 1-2
    LastRoleLine = -1;
    MovieRolePlayOn = true;
    DisableRolePlay();
    Services::hooks().stopAudio();
    // 3-5: the speakers in the order they first speak
    s.RolePlayRunning = true;
    s.RolePlayCharacter = 1;
    roleText = speakerList();
    // 6: the role choice
    s.RolePlayContext = 2;
    installSpeechHooks();
    roleText = FormRolePlayStart::showModal(roleText, true, this);
    // 7
    if (s.RolePlayCharacter == -1)
        return;
    // 8: the movie from its start
    m_restartingMovie = true;
    LastMouseButton = 1;
    MyAudioButtons_Click(2);
    MyAudioButtons_Click(0);
    LastMouseButton = 0;
    m_restartingMovie = false;
    // 9
    ButtonRolePLay->setTag(QStringLiteral("Stop Role Play"));
    ButtonRolePLay->setPicture(resBitmap(QStringLiteral("Film_Stop_RolePlayer_up")));
    ButtonRolePLay->setPictureDown(resBitmap(QStringLiteral("Film_Stop_RolePlayer_Down")));
    ButtonRolePLay->setForeColor(kRed);
    ButtonRolePLay->Refresh();
    // 10-11
    placeMarkers();
}

void MoviePlayerWindow::placeMarkers()
{
    for (qsizetype i = ImageTag.size() - 1; i >= 1; --i)
        delete ImageTag.takeAt(i);
    const double duration = m_engine ? m_engine->duration() : 0.0;
    const int barLeft = HScrollMovie->x();
    const int span = HScrollMovie->width() - HScrollMovie->ThumbPic().width();
    int used = 0;
    for (int line = 0; line < SubtitleLines.size(); ++line) {
        if (SubtitleLines[line].Speaker.trimmed().isEmpty() || !isRoleLine(line))
            continue;
        QLabel* marker = nullptr;
        if (used == 0) {
            marker = ImageTag[0];
        } else {
            marker = new QLabel(this);
            marker->setObjectName(QStringLiteral("ImageTag"));
            marker->installEventFilter(this);
            marker->setCursor(Qt::PointingHandCursor);
            ImageTag.append(marker);
        }
        marker->setProperty("tagMarker", used);
        ++used;
        marker->setProperty("line", line);
        // A movie of unknown length puts every marker at the bar's start.
        const double share = duration > 0 ? SubtitleLines[line].StartMs / 1000.0 / duration : 0.0;
        marker->move(barLeft + int(span * share), kMarkerTop);
        const QString name = recordingName(line);
        const bool recorded = !name.isEmpty() && basCommon::FileExists(Module1::PathManager(name, false, -1));
        marker->setPixmap(recorded ? PictureTagRed : PictureTagGray);
        marker->resize(PictureTagRed.size());
        marker->show();
        marker->raise();
    }
}

void MoviePlayerWindow::RolePlayStop()
{
    if (ButtonRolePLay) {
        ButtonRolePLay->setPicture(resBitmap(QStringLiteral("Film_Start_RolePlayer_up")));
        ButtonRolePLay->setPictureDown(resBitmap(QStringLiteral("Film_Start_RolePlayer_Down")));
        ButtonRolePLay->Refresh();
        ButtonRolePLay->setTag(QStringLiteral("Start Role Play"));
        ButtonRolePLay->setForeColor(0);
    }
    MovieRolePlayOn = false;
    for (qsizetype i = ImageTag.size() - 1; i >= 1; --i)
        delete ImageTag.takeAt(i);
    if (!ImageTag.isEmpty())
        ImageTag[0]->hide();
    if (ImagePersonaj)
        ImagePersonaj->hide();
}

void MoviePlayerWindow::RolePlayStep(int line)
{
    ProgramState& s = programState();
    const SubtitleLineRecord l = SubtitleLines[line];
    if (s.RolePlayMode == 2) {
        m_engine->pause();
        const qsizetype colon = l.English.indexOf(u':');
        QString sentence = colon < 0 ? l.English : l.English.mid(colon + 1);
        for (const SubtitleLineRecord& pair : MovieTitleWords)
            if (!pair.English.isEmpty())
                sentence.replace(pair.English, pair.Farsi);
        s.SentenceToSay = ReplaceWordsFromScriptDictionary(Module1::NormalizeSentence(sentence));
        LastRoleLine = line;
        s.CurrentSoundName = RolePlayChoice::GetMediaFileName(s.MovieFile);
        s.CurrentAudioFrom = l.StartMs;
        s.CurrentAudioTo = l.EndMs;
        installSpeechHooks();
        FormSR2::showModal(this);
        if (!m_engine || !m_loaded)
            return;
        if (s.StopRolePlayRequest)
            RolePlayStop();
        m_engine->setCurrentPosition(l.EndMs / 1000.0);
        for (QLabel* marker : ImageTag)
            if (marker->property("line").isValid() && marker->property("line").toInt() == line && marker->isVisible())
                marker->setPixmap(PictureTagRed);
        m_engine->play();
        TimerMovie.start();
        LastRoleLine = line;
        return;
    }
    if (s.RolePlayMode == 1) {
        Audio::MMControl& player = recordPlayer();
        player.setCommand(QStringLiteral("Close"));
        roleMute = true;
        applyMute();
        LastRoleLine = line;
        const QString name = recordingName(line);
        const QString path = name.isEmpty() ? QString() : Module1::PathManager(name, false, -1);
        if (path.isEmpty() || !basCommon::FileExists(path))
            return; // the line passes in silence
        player.FileName = path;
        player.setCommand(QStringLiteral("open"));
        player.Notify = false;
        player.Wait = false;
        player.setCommand(QStringLiteral("Play"));
    }
}

void MoviePlayerWindow::PlayaPartofMovie()
{
    if (!m_engine || LastRoleLine < 0 || LastRoleLine >= SubtitleLines.size())
        return;
    const SubtitleLineRecord& l = SubtitleLines[LastRoleLine];
    m_engine->setCurrentPosition(l.StartMs / 1000.0);
    programState().PlayLastPosition = l.EndMs;
    m_engine->play();
    if (FormSR2* speech = FormSR2::current())
        speech->startTimerMovie2();
}

void MoviePlayerWindow::ImageTag_Click(int marker)
{
    if (marker < 0 || marker >= ImageTag.size())
        return;
    TagMarkerIndex = marker;
    FormPopUp::setMovieTagHandler([this](int index) { PopupEvents(index); });
    QMenu* menu = FormPopUp::instance()->MovieTag;
    const QLabel* m = ImageTag[marker];
    const QPoint centre = mapToGlobal(m->pos()) - QPoint(menu->sizeHint().width() / 2, menu->sizeHint().height() / 2);
    menu->popup(centre);
}

void MoviePlayerWindow::PopupEvents(int index)
{
    if (!m_engine || TagMarkerIndex < 0 || TagMarkerIndex >= ImageTag.size())
        return;
    const int line = ImageTag[TagMarkerIndex]->property("line").toInt();
    if (line < 0 || line >= SubtitleLines.size())
        return;
    const SubtitleLineRecord l = SubtitleLines[line];
    ProgramState& s = programState();
    switch (index) {
    case 0: {
        SegmentPlaying = true;
        m_engine->setCurrentPosition(l.StartMs / 1000.0);
        s.PlayLastPosition = l.EndMs;
        roleMute = true;
        applyMute();
        m_engine->play();
        TimerMovie.start();
        Audio::MMControl& player = recordPlayer();
        player.setCommand(QStringLiteral("Close"));
        const QString name = recordingName(line);
        player.FileName = name.isEmpty() ? QString() : Module1::PathManager(name, false, -1);
        player.setCommand(QStringLiteral("open"));
        player.Notify = false;
        // Waits until the recording has played, within the audio layer's time-out.
        player.Wait = true;
        player.setCommand(QStringLiteral("Play"));
        player.Wait = false;
        break;
    }
    case 1:
        SegmentPlaying = true;
        m_engine->setCurrentPosition(l.StartMs / 1000.0);
        s.PlayLastPosition = l.EndMs;
        roleMute = false;
        applyMute();
        m_engine->play();
        TimerMovie.start();
        break;
    default:
        // "Delete Tag" is offered but deletes nothing.
        break;
    }
}

} // namespace Movies
