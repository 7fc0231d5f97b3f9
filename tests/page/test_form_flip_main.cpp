// The page window's album button: the album of the current part opens modally over the window, and
// a double click on one of its pages opens that page in the window.
#include "FormMainFixture.h"

#include "controls/Button.h"
#include "page/FormFlip.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

TEST_F(FormMainTest, AlbumButtonOpensThePartsAlbumAndADoubleClickOpensItsPage)
{
    FormMain* f = open();
    ASSERT_NE(f, nullptr);
    f->SetCurrentUnitLessonPartAndPage("T2U02L01", 0, 0, true);
    ASSERT_EQ(key(), "T2U02L01");

    QStringList pages;
    int current = -1;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* album = qobject_cast<FormFlip*>(QApplication::activeModalWidget());
        ASSERT_NE(album, nullptr);
        modal = album->isModal();
        pages = album->pages();
        current = album->CurrentIndex;
        // The right page of the spread: the part's page in the third unit.
        QTest::mouseDClick(album, Qt::LeftButton, {}, QPoint(album->Area.x() + album->Area.width() * 3 / 4, 300));
    });
    QTimer safety; // never leave the test waiting on a window that stayed open
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    safety.start(10000);
    emit f->ButtonFlip->Click();

    EXPECT_TRUE(modal);
    EXPECT_EQ(pages, QStringList({"T2U01L01.jpg", "T2U01L02.jpg", "T2U02L01.jpg", "T2U03L01.jpg"}))
        << "part L through every unit";
    EXPECT_EQ(current, 2) << "opened on the spread of the page shown";
    EXPECT_EQ(key(), "T2U03L01");
    EXPECT_EQ(f->navigation.PageHistory.last(), "T2U03L01") << "recorded in the history";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the album closed";
}
