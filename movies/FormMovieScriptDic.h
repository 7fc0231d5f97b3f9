#pragma once
// The movie script word list window: the pairs in a grid, the current pair in two boxes, a search
// box and New / Save / Cancel / Delete. Movie role play loads it hidden and asks it for
// replacements through findaword.
#include "movies/MovieScriptTable.h"

#include <QDialog>
#include <memory>

class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QPushButton;
class QAbstractItemModel;
class QTableView;

namespace Movies {

class FormMovieScriptDic : public QDialog {
    Q_OBJECT
public:
    explicit FormMovieScriptDic(QWidget* parent = nullptr);
    ~FormMovieScriptDic() override;

    /// A new window over owner, modal; it goes when it closes.
    static void showModal(QWidget* owner);
    /// The window movie role play keeps loaded (hidden) for its look-ups.
    static FormMovieScriptDic& loaded();
    /// Drops the kept window (tests, and before the word list file is replaced).
    static void unloadLoaded();

    /// Opens the table at the program's word list path.
    void Form_Load();
    /// Opens the table at path (tests).
    void openTable(const QString& path);

    /// Word2 of the first row (table order) whose Word1 equals aWord, letter case ignored; empty
    /// when none. The current row becomes the row found, or lies past the last row.
    QString findaword(const QString& aWord);

    void CmdFind_Click();
    void CmdNew_Click();
    void CmdSave_Click();
    void CmdCancel_Click();
    void CmdDelete_Click();

    /// The current row of the grid and the boxes; rowCount() when past the end, -1 before any.
    int currentRow() const { return m_currentRow; }
    int rowCount() const;
    const MovieScriptTable& table() const { return m_table; }

    QTableView* DataGrid1 = nullptr;
    QLineEdit* TextWord1 = nullptr;
    QLineEdit* TextWord2 = nullptr;
    QLineEdit* TextSearch = nullptr;
    QPushButton* CmdFind = nullptr;
    QPushButton* CmdNew = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* CmdDelete = nullptr;
    QLabel* LabelProblem = nullptr;

private:
    void setCurrentRow(int row);
    void attachModel();

    MovieScriptTable m_table;
    std::unique_ptr<Sqlite::EditableTable> m_editor; // goes before m_table's database
    QAbstractItemModel* m_model = nullptr;           // m_editor's
    QDataWidgetMapper* m_mapper = nullptr;
    int m_currentRow = -1;
};

} // namespace Movies
