#pragma once
// The answer check on the page shown: the answer-file services the page model calls while it loads
// a page, and the check that marks every box of the page in the page buffer and hands the counts
// to the learner's score document. No window: the page window calls these and shows the buffer.
#include "page/AnswerCheck.h"
#include "page/PageBuffer.h"
#include "page/PageModel.h"

namespace AnswerCheck {

/// The page's answer key: in design mode the unpacked ".Can" of the content folder, in learner mode
/// the member of the page archive copied into the temporary folder (temporary is then set and the
/// caller deletes the copy). Empty when there is none.
QString AnswerKeyPath(const QString& pageKey, bool* temporary = nullptr);

/// The key boxes of a page file (whole records only).
QList<PageObjectRecord> ReadAnswerBoxes(const QString& path);

/// True when the answer file still fits the key: the same number of text and check boxes with the
/// same Left, box by box. A key that cannot be read keeps the answers.
bool CompareCavandCanFile(const QString& keyPath, const QString& answerPath);

/// Appends the learner's empty answer boxes made from the key file to the model's objects and saves
/// the page, which writes the new ".Cav" (none when the key has no boxes).
void CreateCavFile(Page::PageModel& model, const QString& keyPath);

/// Installs the two services above into the model in place of its stand-ins.
void installAnswerFileServices(Page::PageModel& model);

/// The mark's offset left of its box: the width of the "AnswerTrue3Mask" bitmap, or 20 without it.
int MarkOffset(Page::PageSurface& surface);

/// With hoverIndex -1: checks the answers the page shows (the answer boxes of the model, which
/// after a failed save are newer than the answer file) against its key, draws the marks and the
/// right and wrong answers into the buffer, hands the counts to the score document and copies the
/// buffer to the visible area. Nothing is checked without an answer file or unsaved answers, nor
/// against a damaged key (the learner is told). With the index of a hovered object of the model: the key text of
/// that box ("//" removed), or, when the key has fewer boxes, marks the page again and gives "".
QString ShowPageAnswers(Page::PageModel& model, Page::PageBuffer& buffer, int hoverIndex);

/// The key text of the text box at `boxIndex` of the model's objects (by its number among the text
/// boxes), untrimmed; empty when there is no key or no such box.
QString GetTextBoxpossibleAnswers(const Page::PageModel& model, int boxIndex);

} // namespace AnswerCheck
