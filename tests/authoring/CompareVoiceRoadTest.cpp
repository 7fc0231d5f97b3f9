// The learner's road to the compare-voice window: a right-click on a word link of the demo's dialogue
// page opens it on that word, in the editions that offer it, with the word played from the sentence
// archive; elsewhere the right-click does nothing.
#include "TestEnv.h"

#include "audio/AudioHelpers.h"
#include "audio/FakeAudioBackend.h"
#include "audio/SimpleSound.h"
#include "audio/windows/FormCompareVoice.h"
#include "authoring/FormAuthoring.h"
#include "content/PathManager.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "page/PageServices.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

TEST_F(QuendaTest, ARightClickOnAWordLinkOpensCompareVoiceWhereTheEditionOffersIt)
{
    // The skip comes before any global state is replaced, because the clean-up at the end of the
    // body does not run after it.
    if (!demoEditionBuilt(QStringLiteral("123.tzh/A")))
        GTEST_SKIP() << "the demo edition is not built";
    // The plain pointer is taken before the move, since the backend's ownership passes to the
    // Audio module and the test still has to read the list of played sounds.
    auto backend = std::make_unique<Audio::FakeAudioBackend>();
    Audio::FakeAudioBackend* fake = backend.get();
    Audio::setAudioBackend(std::move(backend));
    ProgramState& s = programState();
    useDemoEdition(dir(), "T0", "U02", {{"Lesson", "L", "Lesson", 0, 0}});
    s.UseMciSound = true;
    s.EditionNumber = 14;
    Lock::SaveOptionFlag("Transition", true);
    Lock::SaveOptionFlag("OptionBlackBack", true);
    // The file name is only a means to get the folder that PathManager gives for such files. It
    // has to exist before the page opens.
    QDir().mkpath(QFileInfo(Module1::PathManager("x.var", false, 0)).absolutePath());
    QStringList messages;
    // Messages are collected and answered at once with 1, so none can halt the test, and the check
    // near the end shows that no road raised one.
    Services::hooks().showMessageForm = [&](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
        messages << text;
        return 1;
    };
    Authoring::install();
    FormMain::showFormMain();
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(s.CurrentPageKey, "T0U02L01");

    QList<int> links;
    for (int i = 0; i < f->model.PageObjects.size(); ++i) {
        const PageObjectRecord& o = f->model.PageObjects[i];
        // Sound links with Associate 14 are script lines, and a slash in the text also rules a
        // link out. What remains are the two plain word links.
        if (o.ObjectType == OTSoundHyperlink && o.Associate != 14 && !trimField(o.Text).contains('/'))
            links << i;
    }
    ASSERT_EQ(links.size(), 2);

    struct Case {
        const char* name;
        int edition, pack;
        bool opens;
        bool hearsTheWord; ///< the demo keeps its sentence archive as edition 14 reads it
    } cases[] = {
        {"edition 14", 14, 2, true, true},
        {"edition 22 (through the sound-script road)", 22, 2, true, false},
        {"edition 10", 10, 2, false, false},
    };
    for (const Case& c : cases) {
        for (int link : links) {
            const PageObjectRecord& o = f->model.PageObjects[link];
            SCOPED_TRACE(testing::Message() << c.name << ", " << trimField(o.Text).toStdString());
            // The edition changes while the same page stays open, so the right-click has to read
            // it at the moment of the press.
            s.EditionNumber = c.edition;
            s.PackNumber = c.pack;
            QString label;
            int chartRows = 0;
            const qsizetype before = fake->played().size();
            // The window opens and closes again within the mouse calls below, so it can only be
            // inspected from a timer queued beforehand. The timer notes the word and the chart's
            // size, then clicks the button so that the press can return.
            QTimer::singleShot(0, [&] {
                if (FormCompareVoice* w = FormCompareVoice::current()) {
                    label = w->LabelWord->text();
                    chartRows = int(w->chartData().series.value(0).size());
                    w->Command1->click();
                }
            });
            const QPoint mid((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
            // Scrolls the link to the middle of the picture as far as the bar allows: a link at
            // 900 in a picture 600 high asks for 600, and a maximum of 500 leaves it at 400 on
            // screen. The inner max keeps the clamp's upper limit from falling below 0.
            f->VScroll1->setValue(std::clamp(mid.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
            const QPoint p = mid - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
            ASSERT_TRUE(f->PictureMain->rect().contains(p)) << "the link is on the visible page";
            f->PictureMain_MouseDown(Page::RightButton, 0, p.x(), p.y());
            f->PictureMain_MouseUp(Page::RightButton, 0, p.x(), p.y());
            EXPECT_EQ(FormCompareVoice::current(), nullptr);
            if (c.opens)
                EXPECT_EQ(label, trimField(o.Text));
            else
                EXPECT_TRUE(label.isEmpty());
            // Edition 22 opens the window without the word being found in the archive, so neither
            // the chart nor the sounds played are checked for it.
            if (c.hearsTheWord) {
                EXPECT_GT(chartRows, 5) << "the word's envelope is drawn";
                EXPECT_EQ(fake->played().size(), before + 1) << "the word plays as the window opens";
            } else if (!c.opens) {
                EXPECT_EQ(fake->played().size(), before);
            }
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    Audio::sndPlaySoundA(QString(), Audio::SND_ASYNC);
    // The page window is deleted while its hooks and the resource library still exist. The fake
    // backend is replaced last, and its pointer must not be used after that.
    delete FormMain::instance();
    Page::resetAuthoringHooks();
    Authoring::resetUi();
    Platform::freeResourceLibrary(s.ResourceDllHandle);
    Audio::setAudioBackend(nullptr);
}
