/*
 * Builds one hidden window that owns the popup menus, and routes their clicks to code elsewhere. A
 * triggered action passes its index to a _Click method, which calls a handler held in a
 * function-level static. Because the handlers live outside the window, they can be installed
 * before it is loaded and they survive unload(). A click with no handler installed does nothing.
 */
#include "core/windows/FormPopUp.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "platform/StartCode.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// The guarded pointer becomes null when the window is deleted by any route, so instance() then
// builds a new one instead of returning a dangling pointer.
QPointer<FormPopUp>& loaded()
{
    static QPointer<FormPopUp> form;
    return form;
}

FormPopUp::LauncherHandlers& handlers()
{
    static FormPopUp::LauncherHandlers h;
    return h;
}

// Guards the launcher clicks, since the _Click methods are public and can be called with any
// number. Parts has items 1 to 4, so Parts_Click(5) does nothing.
void call(const std::function<void(int)>& handler, const QMap<int, QAction*>& array, int index)
{
    if (handler && array.contains(index))
        handler(index);
}

} // namespace

// The window is made without a parent, so no other widget deletes it; it lasts until unload().
FormPopUp* FormPopUp::instance()
{
    if (!loaded())
        loaded() = new FormPopUp;
    return loaded();
}

void FormPopUp::load()
{
    instance();
}

// Deletes the menus and actions along with the window, as they are its children, so pointers taken
// from it earlier are no longer valid. Calling it with nothing loaded is harmless.
void FormPopUp::unload()
{
    delete loaded().data();
    loaded() = nullptr;
}

// Replaces the five launcher handlers together; a member left empty turns off the clicks of its
// menu.
QUENDA_START_CODE void FormPopUp::setLauncherHandlers(LauncherHandlers h)
{
    handlers() = std::move(h);
}

// Creates the menus once and records their actions by index. The item numbers are what the
// handlers receive, so inserting or reordering an item changes what later numbers mean.
FormPopUp::FormPopUp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormPopUp"));
    hide();
    LindmoorIntro = makeMenu(QStringLiteral("LindmoorIntro"), QStringLiteral("Lindmoor"),
                             {QStringLiteral("Part1 - Units 1 to 4"), QStringLiteral("Part2 - Units 5 to 8"),
                              QStringLiteral("Part3 - Units 9 to 12"), QStringLiteral("Part4 - Units 13 to 16")},
                             Parts, &FormPopUp::Parts_Click);
    HarrowgateforListening = makeMenu(QStringLiteral("HarrowgateforListening"), QStringLiteral("Harrowgate for Listening"),
                                      {QStringLiteral("Harrowgate for Listening - Basic"),
                                       QStringLiteral("Harrowgate for Listening - Developing"),
                                       QStringLiteral("Harrowgate for Listening - Expanding")},
                                      Harrowgate, &FormPopUp::Harrowgate_Click);
    LarkspurBook = makeMenu(QStringLiteral("LarkspurBook"), QStringLiteral("Larkspur"),
                            {QStringLiteral("Larkspur - Book1"), QStringLiteral("Larkspur - Book2"),
                             QStringLiteral("Larkspur - Book3")},
                            Larkspur, &FormPopUp::Larkspur_Click);
    WordhavenBook = makeMenu(QStringLiteral("WordhavenBook"), QStringLiteral("Wordhaven"),
                             {QStringLiteral("Wordhaven - Basic - American"),
                              QStringLiteral("Wordhaven - Intermediate - American"),
                              QStringLiteral("Wordhaven - Upper Intermediate - American"),
                              QStringLiteral("Wordhaven - Elementary - British"),
                              QStringLiteral("Wordhaven - Pre-Intermediate & Intermediate - British"),
                              QStringLiteral("Wordhaven - Upper-Intermediate - British"),
                              QStringLiteral("Wordhaven - Advanced - British")},
                             Wordhaven, &FormPopUp::Wordhaven_Click);
    QStringList sessions;
    // The number is padded to two digits, giving "Session 01" up to "Session 15".
    for (int i = 1; i <= 15; ++i)
        sessions << QStringLiteral("Cadencia Video Training - Session %1").arg(i, 2, 10, QLatin1Char('0'));
    sessions << QStringLiteral("Cadencia Video Training - Session 15 Part A");
    CadenciaVideoTraining = makeMenu(QStringLiteral("CadenciaVideoTraining"), QStringLiteral("CadenciaVideoTraining"),
                                     sessions, Session, &FormPopUp::Session_Click);
    // The extra "Session 15 Part A" entry starts hidden but keeps its key 16, so code can show it
    // later without renumbering.
    Session[16]->setVisible(false);

    mnuSoundScript = new QMenu(QStringLiteral("Sound Scripts"), this);
    mnuSoundScript->setObjectName(QStringLiteral("mnuSoundScript"));
    const char* const scriptItems[] = {"Play Main Voice", "Play My Voice", "Role Play This Item", "Pronounce Check",
                                       "Show Dictionary", "Copy", "Paste"};
    for (int index = 1; index <= 7; ++index) {
        QAction* a = mnuSoundScript->addAction(QString::fromLatin1(scriptItems[index - 1]));
        a->setObjectName(QStringLiteral("SoundScriptPopup_%1").arg(index));
        // Items 6 and 7, Copy and Paste, start hidden.
        a->setVisible(index <= 5);
        connect(a, &QAction::triggered, this, [this, index] { SoundScriptPopup_Click(index); });
        SoundScriptPopup.insert(index, a);
    }
    mnuSaveMyVoice = mnuSoundScript->addMenu(QStringLiteral("Save My Voice "));
    mnuSaveMyVoice->setObjectName(QStringLiteral("SoundScriptPopup_8"));
    // A submenu is shown or hidden through its own action, so that action is stored as item 8. It
    // has no click connection, because choosing it just opens the submenu.
    QAction* save = mnuSaveMyVoice->menuAction();
    save->setVisible(false);
    SoundScriptPopup.insert(8, save);
    const char* const saveItems[] = {"Only This Item", "All This part", "All Unit"};
    // Numbering continues at 9, so the one sound-script handler can tell these items from 1 to 8;
    // index - 9 gives the caption.
    for (int index = 9; index <= 11; ++index) {
        QAction* a = mnuSaveMyVoice->addAction(QString::fromLatin1(saveItems[index - 9]));
        a->setObjectName(QStringLiteral("SoundScriptPopupSave_%1").arg(index));
        connect(a, &QAction::triggered, this, [this, index] { SoundScriptPopupSave_Click(index); });
        SoundScriptPopupSave.insert(index, a);
    }

    MovieTag = new QMenu(QStringLiteral("MovieTag"), this);
    MovieTag->setObjectName(QStringLiteral("MovieTag"));
    const char* const tagItems[] = {"Play MyVoice", "Play Main Scene", "Delete Tag"};
    // This menu counts from 0, unlike the launcher and sound-script menus.
    for (int index = 0; index < 3; ++index) {
        QAction* a = MovieTag->addAction(QString::fromLatin1(tagItems[index]));
        a->setObjectName(QStringLiteral("MovieTag_%1").arg(index));
        connect(a, &QAction::triggered, this, [this, index] { MovieTag_Click(index); });
        MovieTagItems.insert(index, a);
    }

    VoiceCommand = new QMenu(QStringLiteral("VoiceCommand"), this);
    VoiceCommand->setObjectName(QStringLiteral("VoiceCommand"));
    MicrosoftAgentHide = VoiceCommand->addAction(QStringLiteral("Hide"));
    VoiceCommnadCheck = VoiceCommand->addAction(QStringLiteral("Voice Command"));
    VoiceCommnadCheck->setCheckable(true);
    VoiceCommnadCheck->setChecked(true);
    PlayVoiceCommand = VoiceCommand->addAction(QStringLiteral("Play Voice Command"));
    PlayVoiceCommand->setCheckable(true);
    FreeDictation = VoiceCommand->addAction(QStringLiteral("Free Dictation"));
    FreeDictation->setCheckable(true);
    const ProgramState& s = programState();
    // The saved option is consulted only when voice commands are both available and on; otherwise
    // the item starts unticked whatever was saved.
    if (s.VoiceCommandAvailable && s.VoiceCommandOn)
        PlayVoiceCommand->setChecked(Lock::GetOptionFlag(QStringLiteral("PlayVoiceCommands")));
}

// Makes one launcher menu and fills array with its actions, keyed from 1. Position i in items
// becomes index i + 1, both in the object name and in the number passed to click.
QMenu* FormPopUp::makeMenu(const QString& name, const QString& caption, const QStringList& items,
                           QMap<int, QAction*>& array, void (FormPopUp::*click)(int))
{
    auto* menu = new QMenu(caption, this);
    menu->setObjectName(name);
    for (int i = 0; i < items.size(); ++i) {
        const int index = i + 1;
        // "&" is a plain character of these captions, never a shortcut marker.
        QString text = items[i];
        text.replace(u'&', QStringLiteral("&&"));
        QAction* a = menu->addAction(text);
        a->setObjectName(QStringLiteral("%1_%2").arg(name).arg(index));
        // The method pointer and index are captured by value, as they must outlast this call.
        // Naming this as context ends the connection when the window is destroyed.
        connect(a, &QAction::triggered, this, [this, click, index] { (this->*click)(index); });
        array.insert(index, a);
    }
    return menu;
}

void FormPopUp::Parts_Click(int Index) { call(handlers().parts, Parts, Index); }
void FormPopUp::Harrowgate_Click(int Index) { call(handlers().harrowgate, Harrowgate, Index); }
void FormPopUp::Larkspur_Click(int Index) { call(handlers().larkspur, Larkspur, Index); }
void FormPopUp::Wordhaven_Click(int Index) { call(handlers().wordhaven, Wordhaven, Index); }
void FormPopUp::Session_Click(int Index) { call(handlers().session, Session, Index); }

namespace {
// Shared by the main sound-script items and the save submenu.
std::function<void(int)>& soundScriptHandler()
{
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

static std::function<void(int)>& movieTagHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

// Replaces the earlier handler; an empty function switches the items off.
void FormPopUp::setMovieTagHandler(std::function<void(int)> handler)
{
    movieTagHandler() = std::move(handler);
}

// The index is passed on unchecked, so the handler has to cope with numbers outside 0 to 2 if
// other code calls this directly.
void FormPopUp::MovieTag_Click(int Index)
{
    if (movieTagHandler())
        movieTagHandler()(Index);
}

void FormPopUp::setSoundScriptHandler(std::function<void(int)> handler)
{
    soundScriptHandler() = std::move(handler);
}

void FormPopUp::SoundScriptPopup_Click(int Index)
{
    if (soundScriptHandler())
        soundScriptHandler()(Index);
}

// Goes to the same handler as items 1 to 8; the index alone, 9 to 11, marks it as a save request.
void FormPopUp::SoundScriptPopupSave_Click(int Index)
{
    if (soundScriptHandler())
        soundScriptHandler()(Index);
}
