// The author's road of the README on the installed demo: design mode, the start screen's "Encode
// Files", the packing tool's edition button and "Join CON files and CAN" over the untouched design
// folder. The page archive it writes holds what the installed one holds, member for member and byte
// for byte, so that packing after an edit changes only what was edited.
#include "LauncherWalk.h"

#include "content/ArchiveFormat.h"
#include "content/JoinedArchive.h"
#include "core/ProgramState.h"
#include "packer/FormPacker.h"
#include "shell/FormSelectBook.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

/// The members of a page archive in index order: name and stored bytes put back in order (the
/// split undone; both archives are complemented alike, so the bytes compare as they are).
QList<QPair<QString, QByteArray>> members(const QString& folder)
{
    QList<QPair<QString, QByteArray>> out;
    const QList<Archive::IndexRecord> index = Archive::readIndex(folder + "index.COX", Archive::RecordForm::Short);
    QFile data(folder + "Joined.COD");
    if (index.isEmpty() || !data.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = data.readAll();
    for (int i = 0; i < index.size(); ++i) {
        const qsizetype from = index[i].start - 1;
        const qsizetype to = i + 1 < index.size() ? index[i + 1].start - 1 : bytes.size();
        const QByteArray stored = bytes.mid(from, to - from);
        const qsizetype split = Archive::decodeSplitCode(index[i].splitCode);
        out.append({QString::fromLatin1(index[i].name).trimmed(), stored.mid(split) + stored.left(split)});
    }
    return out;
}

} // namespace

TEST_F(LauncherWalk, PackingTheUntouchedDesignFolderGivesTheInstalledPageArchive)
{
    const QString installed = QStringLiteral(QUENDA_BINARY_DIR "/dist/Res/UNI/");
    const QList<QPair<QString, QByteArray>> before = members(installed);
    ASSERT_FALSE(before.isEmpty()) << "install the program first";

    keepModal = {"FormPacker"};
    startDesignOfPackTwo();
    if (HasFatalFailure())
        return;
    FormSelectBook* start = pressEdition(10);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    ASSERT_TRUE(start->CmdEncode->isVisible());

    bool packed = false;
    QStringList listed, errors;
    const auto watch = whenModal<FormPacker>(qApp, [&](FormPacker* w) {
        click(w->CmdSelectProgram[1]); // "Lindmoor Third Edition"
        listed = w->listedFiles();
        click(w->CmdJoin2);            // "Join CON files and CAN"
        for (int i = 0; i < w->ListError->count(); ++i)
            errors << w->ListError->item(i)->text();
        packed = true;
        w->close();
    });
    click(start->CmdEncode);
    for (int i = 0; i < 200 && !packed; ++i)
        QTest::qWait(50);
    ASSERT_TRUE(packed) << said().join(u'\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(said().contains("end")) << said().join(u'\n').toStdString();

    const QList<QPair<QString, QByteArray>> after = members(programFolder() + "Res/UNI/");
    QStringList namesBefore, namesAfter;
    for (const auto& m : before)
        namesBefore << m.first;
    for (const auto& m : after)
        namesAfter << m.first;
    ASSERT_EQ(namesAfter.join(u' ').toStdString(), namesBefore.join(u' ').toStdString())
        << "packed from: " << listed.join(u' ').toStdString();
    for (int i = 0; i < before.size(); ++i)
        EXPECT_TRUE(after[i].second == before[i].second) << before[i].first.toStdString();
    closeEdition();
}
