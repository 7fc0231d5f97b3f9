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
