/*
 * Drives the picture viewer and the text viewer with simulated clicks, keys and window events, and
 * compares what they show with the flags and text in programState(). Each test loads a viewer,
 * acts on it and, where it closes, delivers the pending deletions before asking for the instance
 * again. The open flags and the viewer instances are shared by the whole program, so the fixture
 * unloads both viewers after each test.
 */
#include "TestEnv.h"

#include "core/FormShowMsg.h"
#include "core/ProgramState.h"
#include "core/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

namespace {

class MessageViewersTest : public QuendaTest {
protected:
    void TearDown() override
    {
        // The edition 22 and activation tests end with a viewer still loaded, so both are unloaded
        // here, ahead of the base teardown.
        FormShowMsg::Unload();
        FormShowMsgText::Unload();
        QuendaTest::TearDown();
    }
    // Carries out pending deleteLater() requests, which otherwise wait for an event loop. The null
    // receiver covers every object; call it after the closing click or key and before looking at
    // Instance() or the open flags.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void grab(QWidget* w, const QString& name)
    {
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        const QString out = QStringLiteral(QUENDA_BINARY_DIR "/screenshots/") + name;
        // Saving a pixmap creates no folders, so the path has to exist first.
        QDir().mkpath(QFileInfo(out).absolutePath());
        w->grab().save(out);
    }
};

TEST_F(MessageViewersTest, PictureViewerTakesItsPictureAndClosesOnClickOrEscape)
{
    QPixmap picture(240, 120);
    picture.fill(QColor(250, 240, 200));
    {
        // The braces end the painter before the pixmap is handed on, as a pixmap should not be
        // copied while it is being painted.
        QPainter p(&picture);
        p.drawText(picture.rect(), Qt::AlignCenter, "Message picture");
    }
    FormShowMsg* v = FormShowMsg::Load();
    EXPECT_TRUE(programState().MessagePictureOpen);
    EXPECT_EQ(FormShowMsg::Load(), v); // one viewer at a time
    v->setMessagePicture(picture);
    EXPECT_EQ(v->size(), QSize(240, 120));
    grab(v, "FormShowMsg.png");
    const QImage shot = v->grab().toImage();
    // The point is halfway across and a quarter of the way down, above the centred line of text,
    // so it shows the plain fill colour.
    EXPECT_EQ(shot.pixelColor(120, 30), QColor(250, 240, 200));

    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    EXPECT_EQ(FormShowMsg::Instance(), nullptr);
    EXPECT_FALSE(programState().MessagePictureOpen);

    v = FormShowMsg::Load();
    EXPECT_FALSE(v->LoadMessagePicture("NoSuchBitmap")); // no resource library in the test
    // An ordinary key must leave the viewer open; only then does Escape prove anything.
    QTest::keyClick(v, Qt::Key_A);
    EXPECT_NE(FormShowMsg::Instance(), nullptr);
    QTest::keyClick(v, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(programState().MessagePictureOpen);
}

TEST_F(MessageViewersTest, TextViewerShowsTrimmedTextThatCannotBeChanged)
{
    FormShowMsgText* v = FormShowMsgText::Load("   Read the dialogue, then answer the questions.   ");
    EXPECT_TRUE(programState().MessageTextOpen);
    EXPECT_EQ(v->TextBox->toPlainText(), "Read the dialogue, then answer the questions.");
    EXPECT_EQ(programState().MessageViewerText, v->TextBox->toPlainText());
    EXPECT_EQ(v->size(), v->TextBox->size());
    EXPECT_EQ(v->TextBox->font().family(), "Arial");
    EXPECT_TRUE(v->TextBox->font().bold());
    grab(v, "FormShowMsgText.png");

    // Typing changes nothing; any other change is undone at once.
    QTest::keyClicks(v->TextBox, "xyz");
    QTest::keyClick(v->TextBox, Qt::Key_Backspace);
    EXPECT_EQ(v->TextBox->toPlainText(), programState().MessageViewerText);
    v->TextBox->setPlainText("pasted");
    EXPECT_EQ(v->TextBox->toPlainText(), programState().MessageViewerText);

    // A selection goes within half a second.
    QTextCursor c = v->TextBox->textCursor();
    // Selects the first four characters, "Read". The wait below allows 1500 ms, three times the
    // expected half second, so a slow machine does not fail it.
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor);
    v->TextBox->setTextCursor(c);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v->TextBox->textCursor().hasSelection(); }, 1500));

    // A text edit receives its mouse events through its viewport, so the double click goes there
    // and not to the box itself.
    QTest::mouseDClick(v->TextBox->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    settle();
    EXPECT_EQ(FormShowMsgText::Instance(), nullptr);
    EXPECT_FALSE(programState().MessageTextOpen);

    v = FormShowMsgText::Load("again");
    QTest::keyClick(v->TextBox, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(programState().MessageTextOpen);
}

TEST_F(MessageViewersTest, Edition22ShowsRightAlignedPersianFont)
{
    programState().EditionNumber = 22;
    FormShowMsgText* v = FormShowMsgText::Load(QString::fromUtf8("سلام"));
    EXPECT_EQ(v->TextBox->font().family(), "B Zar");
    EXPECT_EQ(v->TextBox->font().pointSize(), 16);
    EXPECT_EQ(v->TextBox->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(v->TextBox->document()->defaultTextOption().alignment(), Qt::AlignRight);
}

TEST_F(MessageViewersTest, ActivationRegistersClosePhrasesWhileVoiceCommandsAreOn)
{
    QList<int> windows;
    Services::hooks().setVoiceCommand = [&](const QString& words, int window, bool) {
        EXPECT_EQ(words, "Close Window/Exit Window/Exit Page/Exit/Close");
        windows << window;
    };
    FormShowMsgText* t = FormShowMsgText::Load("x");
    // The same event is sent first with voice commands off, which must register nothing, and then
    // with both flags on. The text viewer reports window 20 and the picture viewer 19, in the
    // order they are activated.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(t, &activate);
    EXPECT_TRUE(windows.isEmpty());
    programState().VoiceCommandAvailable = true;
    programState().VoiceCommandOn = true;
    QCoreApplication::sendEvent(t, &activate);
    QCoreApplication::sendEvent(FormShowMsg::Load(), &activate);
    EXPECT_EQ(windows, (QList<int>{20, 19}));
}

} // namespace
