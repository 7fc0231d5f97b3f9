#pragma once
// The learner's input into the exercise boxes of a page, apart from the window: which text box Tab
// goes to, what the edit box shows and what it stores, how a press answers a check box, and where
// the page scrolls to show the box being typed into. The page window calls these and then redraws
// and saves the page.
#include "page/PageObjectRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Exercise {

/// The text box after `typingIndex` in reading order (Top, then Left, both ascending); after the
/// last comes the first. -1 when `typingIndex` is no text box of the page.
int NextTextBox(const QList<PageObjectRecord>& objects, int typingIndex);

/// The text the edit box shows for a stored answer: trimmed, every "//" removed.
QString EditBoxText(const QString& stored);

/// Stores the typed text (trimmed) as the answer of text box `index`, as the page file will hold it:
/// a character the page files' code page lacks becomes "?", and each such character is listed once
/// in `unstorable`. False, changing nothing, when `index` names no object.
bool StoreTypedAnswer(QList<PageObjectRecord>& objects, int index, const QString& typed,
                      QString* unstorable = nullptr);

/// Answers check box `index`: in a group (another check box of the same file with the same trimmed
/// Text) it becomes the one ticked box of the group; alone it toggles. False when `index` names no
/// object.
bool SetCheckBoxToObject(QList<PageObjectRecord>& objects, int index);

/// The vertical scroll value that shows a box from `top` to `bottom` (record pixels) in a visible
/// height: its bottom edge becomes the last visible line when it reaches below, its top the first
/// when it begins above.
int ScrollValueToShow(int value, int visibleHeight, int top, int bottom);

/// The text without any CR or LF character.
QString ClearEntersJust(const QString& s);

/// The exercise groups of the page's text and check boxes (their trimmed PicID), each once, in
/// page order; what the score document resets when the learner clears the page.
QStringList ExerciseGroupPaths(const QList<PageObjectRecord>& objects);

} // namespace Exercise
