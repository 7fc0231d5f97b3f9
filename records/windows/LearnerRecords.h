#pragma once
// Puts the learner windows in place of their stand-ins: the user list and the account login, the
// backup and restore windows, the profile window, the bookmark list, the progress windows and the
// placement test.
namespace Records {
void installLearnerRecords();
}
