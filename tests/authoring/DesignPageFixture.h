#pragma once
// The demo's book 2 (units 1, its lesson and activities pages) in the real page window with the
// authoring tools installed; messages and questions are noted, not shown.
#include "PageFreePoint.h"
#include "TestEnv.h"

#include "authoring/FormAuthoring.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/PageModel.h"
#include "page/PageServices.h"

#include <QList>
#include <QPoint>
#include <QStringList>

class DesignPageFixture : public QuendaTest {
protected:
    /// The book in the test's folder, answers checked, no transitions, the hooks noting what is said.
    void openDemoBook()
    {
        ProgramState& s = programState();
        useDemoEdition(dir(), QStringLiteral("T2"), "U01",
                       {{"Lesson", "L", "Lesson", 0, 0}, {"Activities", "A", "Activities", 0, 0}});
        s.AnswerCheckEnabled = true;
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("OptionBlackBack", true);
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            messages.append(text);
            return 1;
        };
        Services::hooks().plainMessageBox = [this](const QString& text) { messages.append(text); };
        Authoring::install();
        Authoring::ui().askYesNo = [this](const QString& text) {
            questions.append(text);
            return answer;
        };
        Authoring::ui().message = [this](const QString& text) { messages.append(text); };
    }
    /// The windows closed and the hooks and the book let go.
    void closeDemoBook()
    {
        Authoring::FormProperties::unload();
        delete Authoring::FormControlProps::instance();
        delete FormMain::instance();
        Page::resetAuthoringHooks();
        Authoring::resetUi();
        leaveDemoEdition();
    }

    FormMain* open(bool design, const QString& page)
    {
        programState().DesignMode = design;
        FormMain::showFormMain();
        FormMain* f = FormMain::instance();
        if (f && programState().CurrentPageKey != page)
            f->SetCurrentUnitLessonPartAndPage(page, 0, 0, true);
        return f;
    }

    /// A visible point that no object covers, with room for a drag of 60 x 40 below and right of it.
    static QPoint freePoint(FormMain* f) { return freePagePoint(f, 60); }

    static QList<PageObjectRecord> fileOf(FormMain* f, uint8_t type)
    {
        QList<PageObjectRecord> records;
        Page::readPageFile(f->model.pageFilePath(type), records);
        return records;
    }

    QStringList messages, questions;
    bool answer = true;
};
