// The demo edition's page files load from its page archive and draw over its page picture with the
// icons of its resource library.
#include "TestEnv.h"

#include "content/JoinedArchive.h"
#include "core/ProgramState.h"
#include "page/PageBuffer.h"
#include "page/PageModel.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QImage>

TEST_F(QuendaTest, DemoPageHoldsEveryObjectTypeAndDraws)
{
    const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
    const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
    if (!QDir(edition).exists() || !QFile::exists(dll))
        GTEST_SKIP() << "the demo edition is not built";
    ProgramState& s = programState();
    s.ProgramFolder = edition;
    s.MediaFolder = edition;
    s.TempFolder = dir();
    s.EditionNumber = 10;
    s.PackNumber = 2;
    s.ResourceDllName = "Lindmoor32.dll";
    s.PageArchiveInverted = true;
    s.CurrentUser = "default";
    s.BookCode = "T0";
    s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
    ASSERT_NE(s.ResourceDllHandle, 0);

    Page::PageModel model;
    model.PageKey = QStringLiteral("T0U01L01");
    model.SetObjectProperties();
    // Every type but the Select box, which is the author's; then the dialogue's sound and script lines.
    ASSERT_GE(model.PageObjects.size(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_NE(model.PageObjects[i].ObjectType, 16);
    for (int i = 21; i < model.PageObjects.size(); ++i)
        EXPECT_TRUE(model.PageObjects[i].ObjectType == 0 || model.PageObjects[i].Associate == 14) << i;

    const QString picture = Module1::ExtractFileFromJoined("T0U01L01", dir() + "Temp134~2.jpg", "Index.idx",
                                                           "joined.dlx", true);
    ASSERT_FALSE(picture.isEmpty());
    Page::PageBuffer buffer;
    buffer.setPagePicture(QImage(picture));
    buffer.PrintObjects2PictureBox(model.PageObjects);
    EXPECT_EQ(model.PageObjects[0].Right - model.PageObjects[0].Left, 32) << "the sound icon's size";
    EXPECT_EQ(buffer.PictureTemp.pixelColor(20, 342).green(), 0x7D) << "the sound icon";
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    buffer.PictureTemp.save(QUENDA_BINARY_DIR "/screens/demo_page_T0U01L01.png");
    Platform::freeResourceLibrary(s.ResourceDllHandle);
}
