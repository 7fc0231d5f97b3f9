/*
 * Turns a recognised phrase into the actions to carry out in the window whose command list is
 * active. The mapping goes by position: the phrase is looked up in the active list, and constant
 * tables say which control a position works and with what index. actionsFor() tries free dictation
 * first, then the table of fixed rows, then the settings tabs and the extra rules of windows 7, 15
 * and 17. Nothing is pressed here and no state is kept between calls. The tables must stay in step
 * with the word lists, because the order of the words gives a row its meaning.
 */
#include "audio/VoiceCommandTable.h"

namespace VoiceCommands {
namespace {

/// One row: positions first..last of a window's list; index is fixed, or the position less
/// `offset` when offset is not kNone.
struct Row {
    // The range includes both ends, so several words can share one row, such as different ways of
    // saying "close".
    int formId, first, last;
    Act act;
    const char* control;
    int index;
    int offset = kNone;
    // The state wanted for a control that can be down or up; a pair of rows with the same control
    // and opposite values switches it on and off.
    bool down = false;
    const char* text = "";
    // Lies far from the offsets used in the table, so that 0 can be a real offset.
    static constexpr int kNone = -1000;
};

constexpr int P = 0; // index = position

// Rows hold positions, not words: a word inserted into a window's list shifts the ones after it,
// and their rows must move along. Within a window the ranges rise and do not overlap, so a phrase
// that stands in the list twice is taken at the lowest position that has a row. Positions 23, 28
// and 29 of window 7 have no row and press nothing by themselves.
const QList<Row>& rows()
{
    // With an offset the control's index follows the position: in window 11 the row 5 to 7 with
    // offset 5 turns position 6 into index 1. Without one the fixed index holds for the whole
    // range, so positions 13 to 16 of window 1 each give index 9.
    static const QList<Row> table = {
        // 1 start screen
        {1, 0, 8, Act::Click, "ButtonClickLindmoor3Corvane", 0, P},
        {1, 9, 9, Act::Call, "Maximize", 0},
        {1, 10, 10, Act::Click, "ButtonClickLindmoor3Corvane", 10},
        {1, 11, 11, Act::Click, "ButtonClickLindmoor3Corvane", 11},
        {1, 12, 12, Act::Call, "CmdSettings_Click", 0},
        {1, 13, 16, Act::Click, "ButtonClickLindmoor3Corvane", 9},
        // windows that only close; "Close" of 19 and 20 closes them too
        {2, 0, 3, Act::Unload, "", 0},
        {3, 0, 1, Act::Unload, "", 0},
        {19, 0, 4, Act::Unload, "", 0},
        {20, 0, 4, Act::Unload, "", 0},
        // 4 tutorial movie
        {4, 0, 2, Act::Click, "MyAudioButtons", 0, P},
        {4, 3, 4, Act::Unload, "", 0},
        // 5, 6 learner windows
        {5, 0, 0, Act::Click, "MyButtons", 0},
        {5, 1, 1, Act::Click, "MyButtons", 1},
        {5, 2, 3, Act::Click, "MyButtons", 2},
        {6, 0, 0, Act::Click, "MyButtons", 0},
        {6, 1, 1, Act::Click, "MyButtons", 1},
        {6, 2, 3, Act::Click, "MyButtons", 2},
        // 7 page window
        {7, 0, 6, Act::ToolClick, "ButtonTools", 0, P},
        {7, 7, 7, Act::Click, "ButtonPrint", 0},
        {7, 8, 8, Act::Click, "ButtonControl", 3},
        {7, 9, 9, Act::Click, "ButtonUnitnavigator", 0},
        {7, 10, 10, Act::Click, "ButtonUnitnavigator", 2},
        {7, 11, 11, Act::Click, "ButtonUnitnavigator", 1},
        {7, 12, 12, Act::Click, "ButtonNavigate", 2},
        {7, 13, 13, Act::Click, "ButtonNavigate", 0},
        {7, 14, 14, Act::Click, "ButtonNavigate", 1},
        {7, 15, 15, Act::DownOnly, "ButtonTranslate", 0, Row::kNone, true, "Translate Inactive"},
        {7, 16, 16, Act::DownOnly, "ButtonTranslate", 0, Row::kNone, false, "Translate"},
        {7, 17, 17, Act::DownClick, "CheckCorrectAnswer", 0, Row::kNone, true, "Check Answer Inactive"},
        {7, 18, 18, Act::DownClick, "CheckCorrectAnswer", 0, Row::kNone, false, "Check Answer"},
        {7, 19, 19, Act::Click, "ButtonControl", 5},
        {7, 20, 21, Act::Click, "ButtonControl", 0},
        {7, 22, 22, Act::Click, "ButtonControl", 1},
        {7, 24, 24, Act::Call, "Dictionary", 0},
        {7, 25, 25, Act::LeftPressClick, "ButtonAudio", 2},
        {7, 26, 26, Act::LeftPressClick, "ButtonAudio", 0},
        {7, 27, 27, Act::LeftPressClick, "ButtonAudio", 1},
        {7, 30, 30, Act::Click, "ButtonControl", 4},
        {7, 31, 32, Act::Click, "ButtonControl", 0},
        // 8 dictionary, 9 backup, 10 restore
        {8, 0, 3, Act::Unload, "", 0},
        {9, 0, 0, Act::Click, "CmdBackup", 0},
        {9, 1, 4, Act::Unload, "", 0},
        {10, 0, 0, Act::Click, "CmdRestore", 0},
        {10, 1, 4, Act::Unload, "", 0},
        // 11 check-mark editor
        {11, 0, 4, Act::Click, "MyButtons", 0, P},
        {11, 5, 7, Act::ValueClick, "MyOptionButtons", 0, 5},
        {11, 8, 8, Act::DownClick, "MyCheckButton", 0, Row::kNone, true},
        {11, 9, 9, Act::DownClick, "MyCheckButton", 0, Row::kNone, false},
        {11, 10, 13, Act::Click, "MyButtons", 3},
        // 12 memo, 13 text
        {12, 0, 2, Act::Click, "MyButtons", 0, P},
        {12, 3, 6, Act::ValueClick, "ButtonMyIcon", 0, 3},
        {12, 7, 10, Act::Click, "MyButtons", 3},
        {13, 0, 5, Act::Click, "MyButtons", 0, P},
        {13, 6, 9, Act::Click, "MyButtons", 4},
        // 14 message box
        {14, 0, 0, Act::Click, "MyButtons", 0},
        {14, 1, 1, Act::Click, "MyButtons", 1},
        {14, 2, 2, Act::Click, "MyButtons", 0},
        {14, 3, 3, Act::Click, "MyButtons", 2},
        {14, 4, 6, Act::Click, "MyButtons", 3},
        // 15 progress report
        {15, 6, 9, Act::Click, "MyButtons", 0},
        // 16 voice-record editor; its "Close" and "Exit" cancel like its other closing words
        {16, 0, 2, Act::Click, "MyButtons", 0, P},
        {16, 3, 7, Act::LeftPressClick, "AudioButtons", 0, 3},
        {16, 8, 11, Act::ValueClick, "ButtonMyIcon", 0, 8},
        {16, 12, 15, Act::Click, "MyButtons", 1},
        // 17 role choice
        {17, 0, 0, Act::Click, "MyButtons", 2},
        {17, 1, 1, Act::Click, "MyButtons", 1},
        {17, 2, 2, Act::Click, "MyButtons", 0},
        {17, 3, 4, Act::ValueClick, "MyButtonMedia", 0, 3},
        {17, 5, 8, Act::Click, "MyButtons", 1},
        // 18 pronunciation window
        {18, 0, 0, Act::Click, "MyButtons", 1},
        {18, 1, 1, Act::Click, "MyButtons", 2},
        {18, 2, 2, Act::Click, "MyButtons", 0},
        {18, 3, 4, Act::Click, "MyButtonMute", 0},
        {18, 5, 8, Act::Click, "MyButtons", 3},
        // 21 movie players
        {21, 0, 2, Act::LeftPressClick, "MyAudioButtons", 0, P},
        {21, 3, 3, Act::Click, "MyButtons", 0},
        {21, 4, 4, Act::Click, "MyButtons", 2},
        {21, 5, 5, Act::DownClick, "MyButtons", 4, Row::kNone, true},
        {21, 6, 6, Act::DownClick, "MyButtons", 4, Row::kNone, false},
        {21, 7, 8, Act::Click, "MyButtons", 1},
        {21, 9, 9, Act::Call, "Cmdhide_Click", 0},
        {21, 10, 10, Act::DownClick, "CmdEnglishCorvane", 0, Row::kNone, true},
        {21, 11, 11, Act::DownClick, "CmdEnglishCorvane", 0, Row::kNone, false},
        {21, 12, 12, Act::Call, "HideSubtitleCorvane_Click", 0},
        {21, 13, 16, Act::Click, "MyButtons", 3},
        // 22 settings: the fixed words (tab captions and tab words follow in code)
        {22, 0, 0, Act::Call, "CmdOK_Click", 0},
        {22, 1, 1, Act::Call, "CmdCancel_Click", 0},
        {22, 2, 2, Act::Call, "CmdHelp_Click", 0},
        {22, 3, 6, Act::Unload, "", 0},
    };
    return table;
}

/// The settings rows of a tab page, by offset from where the tab words begin.
struct TabRow {
    // The offset counts from 0 again on each page, because the words of just one page follow the
    // tab captions in the list.
    int page, offset;
    Act act;
    const char* control;
    int index;
    bool down;
};

// The rows are picked by the page of the current tab, so the same position means something else on
// another page: offset 0 is an option on page 1 and starts the backup on page 3.
const QList<TabRow>& tabRows()
{
    static const QList<TabRow> table = {
        {1, 0, Act::SetOption, "OptionSoundControl", 0, false},
        {1, 1, Act::SetOption, "OptionSoundControl", 1, false},
        {2, 0, Act::SetOption, "OptionTransition", 0, false},
        {2, 1, Act::SetOption, "OptionTransition", 1, false},
        {2, 2, Act::SetOption, "OptionBlackback", 0, false},
        {2, 3, Act::SetOption, "OptionBlackback", 1, false},
        {2, 4, Act::SetOption, "OptionPagePreview", 0, false},
        {2, 5, Act::SetOption, "OptionPagePreview", 1, false},
        {2, 6, Act::SetOption, "OptionInternetOnStartup", 0, false},
        {2, 7, Act::SetOption, "OptionInternetOnStartup", 1, false},
        {3, 0, Act::Call, "CmdBackup_Click", 0, false},
        {3, 1, Act::Call, "CmdRestore_Click", 0, false},
        {4, 0, Act::SetCheck, "CheckCheckAnswerWritingRule", 0, true},
        {4, 1, Act::SetCheck, "CheckCheckAnswerWritingRule", 0, false},
        {4, 2, Act::SetCheck, "CheckCaseSensitive", 0, true},
        {4, 3, Act::SetCheck, "CheckCaseSensitive", 0, false},
        {5, 0, Act::SetOption, "OptionRolePLay", 0, false},
        {5, 1, Act::SetOption, "OptionRolePLay", 1, false},
        {5, 2, Act::SetOption, "OptionRolePLay", 2, false},
        {5, 3, Act::SetCheck, "CheckRolePlayAudio", 0, true},
        {5, 4, Act::SetCheck, "CheckRolePlayAudio", 0, false},
        {5, 5, Act::Call, "CmdTrainProfile_Click", 0, false},
        {6, 0, Act::Call, "CmdTexttoSpeechSettings_Click", 0, false},
        {6, 1, Act::SetCheck, "CheckPlayVoiceCommands", 0, true},
        {6, 2, Act::SetCheck, "CheckPlayVoiceCommands", 0, false},
    };
    return table;
}

// The bounds test lets a row reach past the end of a shorter list; such a position simply does not
// match.
bool at(const QStringList& words, int position, const QString& phrase)
{
    return position >= 0 && position < words.size() && words.at(position) == phrase;
}

} // namespace

// Empty words in the middle are kept, since dropping one would shift the positions after it:
// "A//B" gives "A", an empty word and "B".
QStringList splitCommandWords(QString list)
{
    // With a closing "/" ensured, the split always leaves one empty piece at the end, which is
    // then removed. "Yes/No" and "Yes/No/" both give two words.
    if (!list.endsWith(QLatin1Char('/')))
        list += QLatin1Char('/');
    QStringList words = list.split(QLatin1Char('/'));
    words.removeLast();
    return words;
}

QString GetFormnameByID(int id)
{
    static const char* const names[] = {"SelectBook", "AboutUs",      "Products",      "HelpMovie",   "User",
                                        "Useradd",    "Mainform",     "QuendaDic",     "Backup",      "restore",
                                        "CheckMark",  "Memo",         "text",          "Message",     "ProgressCheck",
                                        "RecordVoice", "RolePlayStart", "SentencePronounce", "Showmsg", "ShowMsgText",
                                        "MediaPlayer", "settings"};
    // Ids start at 1 and the array at 0, so id 7 gives "Mainform". The upper bound must match the
    // number of names.
    return id >= 1 && id <= 22 ? QString::fromLatin1(names[id - 1]) : QString();
}

// Collects the actions in the order they are to happen. The result is empty when nothing fits, and
// can hold more than one action, because the extra rules for windows 7 and 17 and the tab words do
// not ask whether a row has matched before.
QList<Action> actionsFor(const QString& phrase, int formId, const QStringList& words, const Situation& s)
{
    QList<Action> out;
    // Free text goes to the window's text box and nothing else happens.
    if (s.freeDictation) {
        // Only windows 7, 8, 12 and 13 have a text box for dictation. In other windows the phrase
        // goes on to the table even while dictation is on.
        const char* box = formId == 7 ? "TextBox" : formId == 8 ? "TextSearch" : (formId == 12 || formId == 13) ? "Text1" : nullptr;
        if (box) {
            out.append({Act::Dictation, QString::fromLatin1(box), 0, false, phrase});
            return out;
        }
    }
    // Also read after the loop: it holds back the tab captions of window 22 and the caption rule
    // of window 15.
    bool matched = false;
    for (const Row& r : rows()) {
        if (r.formId != formId)
            continue;
        for (int position = r.first; position <= r.last && !matched; ++position) {
            if (!at(words, position, phrase))
                continue;
            matched = true;
            // Window 16, position 10, offset 8 gives index 2.
            const int index = r.offset == Row::kNone ? r.index : position - r.offset;
            out.append({r.act, QString::fromLatin1(r.control), index, r.down, QString::fromLatin1(r.text)});
        }
        if (matched)
            break;
    }
    if (formId == 22) {
        // The fixed words fill positions 0 to 6, so the caption of tab 1 stands at 7. A caption
        // that equals a fixed word loses to it.
        if (!matched)
            for (int tab = 1; tab <= s.tabCount; ++tab)
                if (at(words, 6 + tab, phrase)) {
                    out.append({Act::TabClick, QStringLiteral("TabButton1"), tab, false, QString()});
                    matched = true;
                    break;
                }
        // The tab words begin after the captions of the tabs really shown.
        const int base = 7 + s.tabCount;
        // A page of 0 fits no row below, so an unknown page yields no tab action.
        const int page = s.tabPage;
        // With five tabs the captions take positions 7 to 11 and base is 12; on page 4, position
        // 15 is offset 3 and clears CheckCaseSensitive. This runs even after a match, so a phrase
        // that is both a caption and a word of the page gives two actions.
        for (const TabRow& r : tabRows())
            if (r.page == page && at(words, base + r.offset, phrase)) {
                out.append({r.act, QString::fromLatin1(r.control), r.index, r.down, QString()});
                break;
            }
    }
    // These rules look at the phrase itself and not at its position. "Page 12" passes on "12" as
    // text; the capital letter and the blank are part of the test, and the rest is not checked to
    // be a number.
    if (formId == 7) {
        if (phrase.left(4) == QLatin1String("Tab "))
            out.append({Act::TabWord, QStringLiteral("CmdTab"), 0, false, phrase.mid(4)});
        if (phrase.left(5) == QLatin1String("Page "))
            out.append({Act::PageWord, QStringLiteral("CmdPageNumber"), 0, false, phrase.mid(5)});
    }
    // Positions 6 to 9 have a row that clicks a button; any other phrase is handed over unchanged
    // as a caption, without checking that such a caption exists.
    if (formId == 15 && !matched)
        out.append({Act::Caption, QStringLiteral("CmdTabMain"), 0, false, phrase});
    // Added for every phrase in this window, after the button's action if a row matched, so
    // whoever carries it out must expect phrases that are no role.
    if (formId == 17)
        out.append({Act::SelectRole, QStringLiteral("ListChars"), 0, false, phrase});
    return out;
}

} // namespace VoiceCommands
