/*
 * Gives a page-window test a program state that lives in the test's own folder, with the program's
 * dialogs replaced by hooks that record or answer at once. SetUp only fills the map of page files;
 * open() packs that map and then shows the window. A test can therefore change the map or the
 * state before it calls open(), and what it changes afterwards does not reach the archive.
 */
#pragma once
// A small book for page-window tests: book "T2" with a unit page and three units, picture pages
// drawn here, one HTML part, packed into a book archive by the program's own packer.
#include "TestEnv.h"

#include "content/ArchivePacker.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QMap>

class FormMainTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.ProgramFolder = dir();
        s.MediaFolder = dir();
        // The folder names are joined to dir() without a separator, so dir() has to end in a
        // slash.
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        const QList<LessonPartRecord> parts = {
            {"Start", "q", "Start", 0, 0},
            {"Lesson", "L", "Lesson", 0, 0},
            {"Activities", "A", "Activities", 0, 0},
            {"Grammar", "G", "Grammar", 0, 1},
        };
        setDemoBook("T2", "UAA", parts);
        s.TranslateButtonPos = {0, 0};
        s.UnitNavigatorButtonPos = {560, 44};
        s.CheckAnswerButtonPos = {640, 72};
        Lock::SaveOptionFlag("Transition", true);   // no transitions: tests need not wait
        Lock::SaveOptionFlag("OptionBlackBack", true); // the window keeps its own size and place
        // The hook answers 1 at once, so no dialog waits for a user, and the text stays in `shown`
        // for the test to check.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
        Services::hooks().showFormSelectBook = [this] { ++startScreenShown; };
        Services::hooks().pathManager = [](const QString&, bool, int16_t) { return QString(); };

        members["T2UAAq01"] = picture("T2UAAq01", QSize(600, 400));
        members["T2U01L01"] = picture("T2U01L01", QSize(900, 700)); // taller and wider than the view
        members["T2U01L02"] = picture("T2U01L02", QSize(600, 400));
        members["T2U01A01"] = picture("T2U01A01", QSize(600, 400));
        members["T2U01G01"] = "<html><BODY bgcolor=white>\r\n<body><p>Grammar</p>\r\n"
                              "<a href=\"T2U02L01_GO\">unit 2</a> <a href=\"x_Back\">back</a>"
                              " <a href=\"T2U02L01;rm_GO\">bad</a></body></html>\r\n";
        members["T2U02L01"] = picture("T2U02L01", QSize(600, 400));
        members["T2U03L01"] = picture("T2U03L01", QSize(600, 400));
    }

    void TearDown() override
    {
        // The window goes before the base class cleans up. A null instance is fine here, since
        // deleting null does nothing.
        delete FormMain::instance();
        QuendaTest::TearDown();
    }

    static QByteArray picture(const QString& key, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(250, 246, 232));
        QPainter p(&image);
        p.setPen(QPen(QColor(70, 110, 160), 6));
        // The pen is 6 pixels wide and centred on the outline, so the rectangle is drawn in by
        // half that width to keep the whole frame inside the image.
        p.drawRect(image.rect().adjusted(3, 3, -4, -4));
        QFont f("DejaVu Sans");
        f.setPixelSize(28);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(20, 20, size.width() - 40, 40), Qt::AlignLeft, key);
        p.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 85);
        return jpeg;
    }

    /// Packs `members` into the book archive of T2 on the media.
    void pack()
    {
        const QString stage = dir() + "stage/";
        // Clears what an earlier pack() left, so the stage holds just the present members.
        QDir(stage).removeRecursively();
        QDir().mkpath(stage);
        QStringList names;
        for (auto it = members.begin(); it != members.end(); ++it) {
            // The packer stores each file under its name less the extension: the bare page key.
            const QString name = it.key() + (it.value().startsWith('<') ? ".htm" : ".jpg");
            QFile f(stage + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
            names << name;
        }
        Packer::Options options;
        options.notice = [](const QString&) {};
        // Splits at half the length plus one, or at 1 where that would not be shorter: 10 gives 6,
        // 3 gives 2, and 2 or 1 gives 1.
        options.splitLength = [](int64_t length) { return length / 2 + 1 < length ? length / 2 + 1 : 1; };
        QDir().mkpath(dir() + "123.tzh/T2");
        const Packer::Result r = Packer::JoinMedia(stage, names, dir() + "123.tzh/T2/", options);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }

    FormMain* open()
    {
        pack();
        FormMain::showFormMain();
        return FormMain::instance();
    }

    QString key() const { return programState().CurrentPageKey; }

    // Page key to file content. A value that starts with '<' is packed as HTML, any other as a
    // JPEG.
    QMap<QString, QByteArray> members;
    QStringList shown;
    int startScreenShown = 0;
};
