/*
 * Fills the shared hooks with functions that build a learner window on the stack and run it with
 * exec, so a caller gets control back only once the window is closed and already destroyed.
 * Callers reach the windows through Services::hooks() alone, so this has to run before a hook is
 * used.
 */
#include "records/windows/LearnerRecords.h"

#include "core/Services.h"
#include "platform/StartCode.h"
#include "records/windows/FormBackup.h"
#include "records/windows/FormBookmark.h"
#include "records/windows/FormProgressCheck.h"
#include "records/windows/FormQuiz.h"
#include "records/windows/FormSendInfo.h"
#include "records/windows/FormUser.h"
#include "records/windows/FormUserAccount.h"

namespace Records {

QUENDA_START_CODE void installLearnerRecords()
{
    Services::Hooks& h = Services::hooks();
    h.showFormUser = [] {
        FormUser form;
        form.exec();
    };
    h.showFormUserAccount = [] {
        FormUserAccount form;
        form.exec();
    };
    h.showFormBackup = [](QWidget* owner) {
        FormBackup form(owner);
        form.exec();
    };
    h.showFormRestore = [](QWidget* owner) {
        FormRestore form(owner);
        form.exec();
    };
    h.showFormSendInfo = [](QWidget* owner) {
        FormSendInfo form(owner);
        form.exec();
    };
    h.showFormBookmark = [](QWidget* owner) {
        FormBookmark form(owner);
        form.exec();
    };
    // The two progress windows are separate classes, hence a branch for each instead of one form
    // variable.
    h.showProgressCheck = [](QWidget* owner, bool corvane) {
        if (corvane) {
            FormProgressCheck form(owner);
            form.exec();
        } else {
            FormProgressCheck2 form(owner);
            form.exec();
        }
    };
    h.showFormQuiz = [] {
        FormQuiz form;
        form.exec();
    };
}

} // namespace Records
