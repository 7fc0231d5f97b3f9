// The learner windows as a Farsi reader sees them: every list, box and label that shows a learner's
// name, with Farsi and Latin learners side by side, two whose names differ only in the kaf, and a
// long one. The pictures are kept under build/screens/farsi (or QUENDA_LOOKS_DIR) to be looked at.
#include "LearnerFolderTest.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/CodePage.h"
#include "platform/PeResources.h"
#include "platform/PersianLetters.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"
#include "records/windows/FormBackup.h"
#include "records/windows/FormSendInfo.h"
#include "records/windows/FormUser.h"
#include "records/windows/FormUserAccount.h"
#include "records/windows/LearnerGuard.h"
#include "records/windows/NamesByDirection.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest/QTest>

namespace {

const QString kSara = QString::fromUtf8("\u0633\u0627\u0631\u0627");                   // سارا
const QString kKeheh = QString::fromUtf8("\u06A9\u0627\u0645\u0631\u0627\u0646");      // کامران, Persian kaf
const QString kArabicKaf = QString::fromUtf8("\u0643\u0627\u0645\u0631\u0627\u0646");  // كامران, Arabic kaf
const QString kMaryam = QString::fromUtf8("\u0645\u0631\u06CC\u0645");                 // مریم, Farsi yeh
// A long Farsi name with a zero-width non-joiner, as Farsi writes "Mohammadreza-ye Shahriari-nejad".
const QString kLong = QString::fromUtf8("\u0645\u062D\u0645\u062F\u0631\u0636\u0627 \u0634\u0647\u0631\u06CC\u0627\u0631\u06CC\u200C\u0646\u0698\u0627\u062F");

class FarsiLooksTest : public LearnerFolderTest {
protected:
    void SetUp() override
    {
        LearnerFolderTest::SetUp();
        ProgramState& s = programState();
        s.MediaFolder = s.ProgramFolder;
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        s.ResourceDllName = "Lindmoor32.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
        QByteArray list;
        for (const QString& name : learners())
            list += Platform::toAnsi(name) + "\r\n";
        writeFile("prog/Res/Users.inf", list);
        for (const QString& name : learners())
            QDir().mkpath(res() + Platform::storedLetters(name));
    }
    void TearDown() override
    {
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        QuendaTest::TearDown();
    }
    static QStringList learners() { return {"Sara", kSara, kKeheh, kArabicKaf, kMaryam, kLong, "Alexandra Konstantinova"}; }

    static void look(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariableIsSet("QUENDA_LOOKS_DIR") ? qEnvironmentVariable("QUENDA_LOOKS_DIR")
                                                                            : QStringLiteral(QUENDA_BINARY_DIR "/screens/farsi");
        QDir().mkpath(folder);
        w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->clear();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }
    QStringList shown;
};

TEST_F(FarsiLooksTest, Look)
{
    ProgramState& s = programState();
    s.CorvaneSkin = 0;
    {
        FormUser f;
        f.show();
        type(f.TextUser, kKeheh);
        look(&f, "form_user_list_look");
    }
    s.PackNumber = 11;
    s.CorvaneSkin = 1;
    {
        FormUser f;
        f.show();
        for (int i = 0; i < f.ComboUser->count(); ++i) {
            f.ComboUser->setCurrentIndex(i);
            look(&f, QStringLiteral("form_user_corvane_%1").arg(i));
        }
        f.ComboUser->showPopup();
        QTest::qWait(50);
        look(f.ComboUser->view()->window(), "form_user_corvane_popup");
        f.ComboUser->hidePopup();
    }
    for (int corvane : {0, 1}) {
        s.CorvaneSkin = corvane;
        FormUserAccount f;
        f.show();
        type(f.TextUserName, kArabicKaf);
        look(&f, QStringLiteral("form_user_account_%1").arg(corvane));
        FormUserAddAccount a;
        a.show();
        type(a.TextUserName, kLong);
        look(&a, QStringLiteral("form_user_add_account_%1").arg(corvane));
    }
    s.CorvaneSkin = 0;
    s.PackNumber = 2;
    {
        FormBackup b;
        b.show();
        for (int i = 0; i < b.ComboUsers->count(); ++i) {
            b.ComboUsers->setCurrentIndex(i);
            look(&b, QStringLiteral("form_backup_%1").arg(i));
        }
        b.ComboUsers->showPopup();
        QTest::qWait(50);
        look(b.ComboUsers->view()->window(), "form_backup_popup");
        b.ComboUsers->hidePopup();
        FormRestore r;
        r.show();
        r.ComboUsers->setCurrentIndex(4);
        look(&r, "form_restore");
    }
    for (const QString& name : {kArabicKaf, kLong, kMaryam}) {
        s.CurrentUser = Platform::storedLetters(name);
        s.XmlFileName = "Book1.xml";
        s.XmlRootTag = "<Book1>";
        writeFile("prog/Res/" + Platform::storedLetters(name) + "/Book1.xml", "<Book1/>");
        FormSendInfo f;
        f.show();
        look(&f, "form_send_info_" + QString::number(name.size()));
    }
    {
        Records::LearnerPasswordQuestion q(nullptr, kArabicKaf);
        q.show();
        look(&q, "password_question");
        Records::LearnerNewPasswordQuestion n(nullptr, kLong);
        n.show();
        look(&n, "new_password_question");
    }
}

} // namespace
