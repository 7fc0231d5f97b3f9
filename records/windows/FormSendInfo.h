#pragma once
// The learner's profile ("Current User Profile"): first and family name, e-mail, telephone and
// mobile numbers kept in the score document, and the export of the score document as a progress
// file (".apc").
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class FormSendInfo : public QDialog {
    Q_OBJECT
public:
    explicit FormSendInfo(QWidget* parent = nullptr);
    QLabel* textusername = nullptr;
    QLineEdit* TextName = nullptr;
    QLineEdit* TextFamily = nullptr;
    QLineEdit* Textemail = nullptr;
    QLineEdit* TextTelephone = nullptr;
    QLineEdit* TextMobile = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* CmdExport = nullptr;

    bool CheckInfo();
    static bool CheckEmailFormat(const QString& text);
    /// The key filter of the name, family and e-mail boxes: the code, or 0 when refused.
    int FilterLetter(int keyCode);
    bool Saveinformation();
    void CmdSave_Click();
    void CmdExport_Click();

    /// The export's target from the save dialog (proposed name given); tests answer in its place.
    static std::function<QString(QWidget* owner, const QString& proposed)>& chooseTarget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    QStringList m_loaded; ///< Name, Family, email, Telephone, Mobile as loaded
    QString m_userName;   ///< the user name in its stored letters; the label shows it in the Persian ones
    QStringList currentValues() const;
};
