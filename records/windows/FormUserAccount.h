#pragma once
// The account login of the login mode: a name and a password checked against "UserAccount.inf";
// FormUserAddAccount makes an account with the learner's folder and empty score documents.
#include "records/windows/LearnerDialog.h"

class QLineEdit;

class FormUserAccount : public Records::LearnerDialog {
    Q_OBJECT
public:
    explicit FormUserAccount(QWidget* parent = nullptr);
    QLineEdit* TextUserName = nullptr;
    QLineEdit* TextPassWord = nullptr;
    /// 0 log in, 1 new account, 2 close; others do nothing.
    void MyButtons_Click(int index) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetPicturesToControls();
    void SetPicturesToControlsCorvane();
};

class FormUserAddAccount : public Records::LearnerDialog {
    Q_OBJECT
public:
    explicit FormUserAddAccount(QWidget* parent = nullptr);
    QLineEdit* TextUserName = nullptr;
    QLineEdit* TextPass1 = nullptr;
    QLineEdit* TextPass2 = nullptr;
    /// 0 create the account, 1 and 2 close.
    void MyButtons_Click(int index) override;

protected:
    void showEvent(QShowEvent* event) override;
};
