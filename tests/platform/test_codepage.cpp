#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(CodePage, EveryByteRoundTripsInBothCodePages)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    for (CodePage cp : {CodePage::Windows1256, CodePage::Windows1252}) {
        const QString text = decodeAnsi(all, cp);
        ASSERT_EQ(text.size(), 256);
        const AnsiText back = encodeAnsi(text, cp);
        EXPECT_TRUE(back.ok()) << back.unmappable.toStdString();
        EXPECT_EQ(back.bytes, all);
    }
}

TEST(CodePage, ArabicLettersAndPersianYeh)
{
    // 0xC7 alef, 0xE1 lam in Windows-1256; Persian yeh has no byte of its own and takes 0xED.
    EXPECT_EQ(decodeAnsi(QByteArray("\xC7\xE1"), CodePage::Windows1256), QStringLiteral(u"\u0627\u0644"));
    EXPECT_EQ(encodeAnsi(QStringLiteral(u"\u06CC"), CodePage::Windows1256).bytes, QByteArray("\xED"));
    EXPECT_EQ(decodeAnsi(QByteArray("\xE9"), CodePage::Windows1252), QStringLiteral(u"\u00E9"));
}

TEST(CodePage, MissingCharactersAreReportedNotDropped)
{
    const AnsiText r = encodeAnsi(QStringLiteral(u"a\u4E2Db\u4E2D\u20AC"), CodePage::Windows1256);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.unmappable, QStringLiteral(u"\u4E2D"));
    EXPECT_EQ(r.bytes, QByteArray("a?b?\x80"));
}
