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
    if (folder.isEmpty())
        return;
    const QString gone = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    g_state.UnsavedAnswers.removeIf([&gone](const UnsavedAnswerFile& f) {
        return QDir::cleanPath(QFileInfo(f.path).absolutePath()).compare(gone, Qt::CaseInsensitive) == 0;
    });
}
