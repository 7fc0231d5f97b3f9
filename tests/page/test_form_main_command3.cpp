// The authors' hidden script-line check of the page window.
#include "FormMainFixture.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "page/PageObjectRecord.h"

#include <QLabel>

namespace {

// Builds a record that Command3_Click prints as a script line: its text, then the from and to
// numbers, which are stored as strings. The test writes such records to the page's author file,
// runs the command on the open page, and compares the returned lines, the report label and the
// page's object count.
PageObjectRecord scriptLine(const QString& text, int from, int to)
{
    PageObjectRecord r;
    r.ObjectType = 12;
    r.Associate = 14;
    r.Text = text;
    r.PicID = QStringLiteral("T2U01L01.wav");
    r.PicDown = QString::number(from);
    r.PicMove = QString::number(to);
    return r;
}

TEST_F(FormMainTest, Command3AppendsTheAuthorFileAndPrintsItsScriptLines)
{
    FormMain* f = open();
    f->ButtonUnitnavigator[2]->Click();
    ASSERT_EQ(key(), "T2U01L01");
    PageObjectRecord text;
    text.ObjectType = 2;
    text.Text = "a caption";
    // The caption between the two script lines is appended like them but not printed, hence three
    // new objects and two lines.
    const QList<PageObjectRecord> records = {scriptLine("Hello.", 0, 900), text, scriptLine("Good morning.", 900, 2100)};
    // writeFile takes a path relative to the test folder, so that prefix is cut off.
    writeFile(Module1::PathManager("T2U01L01.con", false, 0).mid(dir().size()), PageFile::encodeRecords(records));

    const qsizetype before = f->model.PageObjects.size();
    const QStringList lines = f->Command3_Click();
    EXPECT_EQ(lines, (QStringList{"Hello. 0 900", "Good morning. 900 2100"}));
    EXPECT_EQ(f->model.PageObjects.size(), before + 3) << "every record is appended";
    ASSERT_NE(f->Command3Report, nullptr);
    EXPECT_TRUE(f->Command3Report->isVisible());
    EXPECT_EQ(f->Command3Report->text(), "Hello. 0 900\nGood morning. 900 2100");

    // A page without an author file prints and appends nothing.
    ASSERT_TRUE(QFile::remove(Module1::PathManager("T2U01L01.con", false, 0)));
    EXPECT_TRUE(f->Command3_Click().isEmpty());
    EXPECT_EQ(f->model.PageObjects.size(), before + 3);
}

} // namespace
