#include "core/ProgramState.h"

#include <QDir>
#include <QFileInfo>

namespace {
ProgramState g_state;
}

ProgramState& programState()
{
    return g_state;
}

void resetProgramState()
{
    g_state = ProgramState{};
}

void dropUnsavedAnswersIn(const QString& folder)
{
    takeUnsavedAnswersIn(folder);
}

QList<UnsavedAnswerFile> takeUnsavedAnswersIn(const QString& folder)
{
    QList<UnsavedAnswerFile> taken;
    if (folder.isEmpty())
        return taken;
    const QString gone = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    g_state.UnsavedAnswers.removeIf([&gone, &taken](const UnsavedAnswerFile& f) {
        if (QDir::cleanPath(QFileInfo(f.path).absolutePath()).compare(gone, Qt::CaseInsensitive) != 0)
            return false;
        taken.append(f);
        return true;
    });
    return taken;
}
