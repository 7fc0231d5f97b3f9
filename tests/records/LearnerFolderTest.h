#pragma once
// A test of learner records: the program folder "prog/" in the test's own folder, edition 10, pack 2,
// and learner "default" with its folder made.
#include "TestEnv.h"

#include "core/ProgramState.h"

#include <QDir>

class LearnerFolderTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.ProgramFolder = dir() + "prog/";
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.CurrentUser = "default";
        QDir().mkpath(dir() + "prog/Res/default");
    }
    /// The learners' folder, ending in "/".
    QString res() const { return dir() + "prog/Res/"; }
};

/// The combined pack's bookmark and visit files, and its page keys: a book letter, a unit of two
/// digits, a lesson letter and a page of two digits ("T1U05A02").
inline void useCombinedPackBookmarks()
{
    ProgramState& s = programState();
    s.PackNumber = 11;
    s.BookmarkFileName = "CorvaneAll.tag";
    s.VisitDatesFileName = "CorvaneAllDates.tag";
    s.UnitPrefixLength = 1;
    s.UnitDigits = 2;
    s.LessonLetterLength = 1;
    s.PageDigits = 2;
}
