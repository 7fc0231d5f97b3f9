#include "core/Services.h"
#include "core/DestroyingQuestion.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "platform/PeResources.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace Services {

void NotAvailableYet(const QString& what)
{
    hooks().plainMessageBox(what + QStringLiteral(" is not available in this version yet."));
}

namespace {

/// The text with a break allowed after each path separator and within every long run of letters, so
/// that the message box wraps a long file name instead of cutting it at its right edge.
QString breakableText(const QString& text)
{
    constexpr QChar kBreak(0x200B); // zero-width space: a place to break that shows nothing
    QString out;
    out.reserve(text.size() + text.size() / 8);
    int run = 0;
    for (QChar c : text) {
        out += c;
        run = c.isSpace() ? 0 : run + 1;
        if (c == u'/' || c == u'\\' || run >= 24) {
            out += kBreak;
            run = 0;
        }
    }
    return out;
}

Hooks standIns()
{
    Hooks h;
    h.showFormSelectBook = [] {};
    h.readStartScreenAhead = [] {};
    h.loadVoiceCommandForm = []() -> QWidget* { return nullptr; };
    h.loadCharTables = [] {};
    h.plainMessageBox = [](const QString& text) {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // The program's messages are English: one that begins with a learner's Farsi name
            // still reads left to right (a left-to-right mark shows nothing).
            const QString direction = text.isRightToLeft() ? QString(QChar(0x200E)) : QString();
            QMessageBox::information(nullptr, QCoreApplication::applicationName(), direction + breakableText(text));
        }
    };
    h.speechEngineList = [] { return QStringList(); };
    h.speechTrainingWizard = [](QWidget*, const QString&, const QString&) {};
    h.setVoiceCommand = [](const QString&, int, bool) {};
    h.unloadVoiceCommandForm = [] {};
    h.showTextToSpeechSettings = [](QWidget*) {};
    h.loadResString = [](int number) { return Module1::LoadResString(number); };
    h.locateMediaDisc = [](int16_t) -> int16_t { return 0; };
    h.locateBookDisc = [](int16_t) -> int16_t { return 0; };
    h.voiceCommandPhrase = [] { return QString(); };
    h.setVoiceCommandPhrase = [](const QString&) {};
    h.voiceCharacterStop = [] {};
    h.voiceCharacterSpeak = [](const QString&) {};
    // The packing tool, the page window, the learner windows, the placement test and the online
    // services put themselves here when they are linked in.
    for (std::function<void()>* f : {&h.showFormMain, &h.showFormPacker, &h.showFormUser, &h.showFormUserAccount,
                                     &h.showFormQuiz, &h.showFormUpdate, &h.loadFormInternet})
        *f = [] {};
    // So do the learner windows (Records::installLearnerRecords).
    for (std::function<void(QWidget*)>* f :
         {&h.showFormBackup, &h.showFormRestore, &h.showFormSendInfo, &h.showFormBookmark})
        *f = [](QWidget*) {};
    h.showProgressCheck = [](QWidget*, bool) {};
    h.sayAtPressedButton = [](const QString&) { return false; };
    h.wordExists = [](const QString&) { return false; };
    h.programFolder = [] { return Platform::executableFolder(); };
    h.pathManager = [](const QString&, bool, int16_t) { return QString(); };
    h.extractPageFile = [](const QString&, const QString&) { return QString(); };
    // The skinned message box and the splash window sit above the controls they are built from;
    // installCoreWindows() (core/windows) puts them in. Until then the text goes to the plain box.
    h.showMessageForm = [](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
        Services::hooks().plainMessageBox(text);
        return 1;
    };
    h.okCancelBox = [](const QString& title, const QString& text) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return true;
        return QMessageBox::warning(nullptr, title, text, QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
    };
    h.showFormSplash = [](bool) {};
    h.keepUnsavedWork = [](bool) { return true; };
    h.stopAudio = [] {};
    h.makeSoundFilePlayer = [] {
        struct Silent : SoundFilePlayer {
            void setCommand(const QString&) override {}
            int32_t Mode() const override { return 524; }
        };
        return std::unique_ptr<SoundFilePlayer>(new Silent);
    };
    h.loadResourceLibrary = Platform::loadResourceLibrary;
    h.freeResourceLibrary = [](intptr_t handle) { Platform::freeResourceLibrary(handle); };
    h.endProcess = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
    // Services still to come say so when the learner asks for them.
    const auto notYet = [](const QString& what) { NotAvailableYet(what); };
    const std::pair<std::function<void()>*, const char*> windows[] = {
        {&h.showFormVoiceCommand, "Voice commands"},
    };
    for (const auto& [f, what] : windows)
        *f = [notYet, what = QString::fromLatin1(what)] { notYet(what); };
    // The movie windows (movies/) put themselves here when they are linked in.
    h.showMoviePlayer = [](bool) {};
    h.moviePlayerLacks = [] { return QStringList(); };
    h.showFlashPlayer = [](const QString&) {};
    h.showFormHelpMovie = [] {};
    h.showRolePlayTest = [](QWidget*) {};
    h.showMovieGame = [](QWidget*) {};
    h.showRolePlayStart = [](const QString&) { programState().RolePlayRunning = false; };
    h.showSmallDictionary = [notYet](QWidget*) { notYet(QStringLiteral("The dictionary window")); };
    h.showFullDictionary = [notYet] {
        notYet(QStringLiteral("The dictionary window"));
        programState().DicLookupPending = false;
    };
    h.getFarsiMeaning = [](const QString&, int32_t& recordNo) {
        recordNo = 0;
        return programState().DicNotFoundText;
    };
    h.playWordPronunciation = [notYet](const QString&, bool play) {
        if (play)
            notYet(QStringLiteral("Word pronunciation"));
        return QString();
    };
    return h;
}

Hooks g_hooks = standIns();

} // namespace

Hooks& hooks()
{
    return g_hooks;
}

void resetHooks()
{
    g_hooks = standIns();
}

namespace {
bool g_destroyingQuestion = false;
}

bool askingBeforeDestroying()
{
    return g_destroyingQuestion;
}

int16_t askBeforeDestroying(const QString& text)
{
    const bool was = g_destroyingQuestion;
    g_destroyingQuestion = true;
    const int16_t answer = hooks().showMessageForm(text, -3355, false, 0, QString());
    g_destroyingQuestion = was;
    return answer;
}

} // namespace Services
