/*
 * Connects the shared service hooks to the learner windows, so that code calling a hook needs no
 * knowledge of the form classes. Each hook builds its form as a local object, which lives until
 * exec() returns.
 */
#include "records/LearnerRecords.h"

#include "core/Services.h"
#include "records/FormBackup.h"
#include "records/FormBookmark.h"
#include "records/FormSendInfo.h"
#include "records/FormUser.h"
#include "records/FormUserAccount.h"

namespace Records {

void installLearnerRecords()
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
    // The caller's `owner` widget is handed to the form's constructor.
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
}

} // namespace Records
