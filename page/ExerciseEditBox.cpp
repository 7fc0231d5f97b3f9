/*
 * Keeps a plain-text editor without scroll bars in step with its object's alignment and sorts key
 * presses, so that Tab and Enter leave as signals, Escape can raise a stop request, and the
 * remaining keys go on to QTextEdit or are dropped.
 */
#include "page/ExerciseEditBox.h"

#include "core/ProgramState.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

ExerciseEditBox::ExerciseEditBox(QWidget* parent) : QTextEdit(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setAcceptRichText(false);
    setTabChangesFocus(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    document()->setDocumentMargin(1);
    setContentsMargins(0, 0, 0, 0);
    hide();
}

void ExerciseEditBox::setObjectAlignment(int alignment)
{
    m_alignment = alignment;
    const Qt::Alignment a = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    // The merge changes the alignment alone, in every paragraph; setAlignment then covers the
    // cursor's own paragraph.
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setAlignment(a);
    c.mergeBlockFormat(f);
    setAlignment(a);
}

void ExerciseEditBox::setTextSelected(const QString& text)
{
    setPlainText(text);
    // Applied after the text is replaced, so that all the new paragraphs get the stored alignment.
    setObjectAlignment(m_alignment);
    selectAll();
}

void ExerciseEditBox::keyPressEvent(QKeyEvent* event)
{
    const ProgramState& s = programState();
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        event->accept();
        emit TabPressed(); // a Tab never enters the answer
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit EnterPressed();
        return;
    case Qt::Key_Escape:
        if (s.SpeechSettingsTab && (s.DesignMode || s.AnswerCheckEnabled))
            programState().StopRolePlayRequest = true;
        // Consumed even when no stop is requested, so Escape does not travel on to the parent
        // window.
        event->accept();
        return;
    default:
        break;
    }
    // Editions without answer checking take no typing in the page window.
    if (!s.DesignMode && !s.AnswerCheckEnabled && !event->text().isEmpty()) {
        // Keys that carry no text, such as the arrows, still reach QTextEdit.
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool ExerciseEditBox::focusNextPrevChild(bool)
{
    return false; // Tab is the window's, as TabPressed
}
