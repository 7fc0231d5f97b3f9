/*
 * Edits a table of word pairs in a grid with two text boxes bound to the current row. openTable
 * opens the database and attachModel connects the model to the grid and, through a mapper, to the
 * boxes. Every move to another row goes through setCurrentRow, which keeps grid, boxes and
 * m_currentRow in step, whether it comes from the grid, a search or a button. Changes typed in the
 * boxes reach the table only through CmdSave_Click. The window is used either modally through
 * showModal or as one long-lived instance through loaded.
 */
#include "movies/FormMovieScriptDic.h"

#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"

#include <QDataWidgetMapper>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace Movies {

namespace {

// The instance made by loaded(); the window that showModal puts on the stack is never stored here.
// The destructor clears the pointer, so deleting the instance directly leaves nothing dangling.
FormMovieScriptDic* g_loaded = nullptr;

} // namespace

FormMovieScriptDic::FormMovieScriptDic(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMovieScriptDic"));
    setWindowTitle(QStringLiteral("Movie Script Dic"));
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    TextWord1 = new QLineEdit(this);
    TextWord1->setObjectName(QStringLiteral("TextWord1"));
    TextWord2 = new QLineEdit(this);
    TextWord2->setObjectName(QStringLiteral("TextWord2"));
    TextSearch = new QLineEdit(this);
    TextSearch->setObjectName(QStringLiteral("TextSearch"));
    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default otherwise, and Enter in a text box would press
        // one of them.
        b->setAutoDefault(false);
        return b;
    };
    CmdFind = button("CmdFind", "Search");
    CmdNew = button("CmdNew", "New");
    CmdSave = button("CmdSave", "Save");
    CmdCancel = button("CmdCancel", "Cancel");
    CmdDelete = button("CmdDelete", "Delete");
    LabelProblem = new QLabel(this);
    LabelProblem->setObjectName(QStringLiteral("LabelProblem"));
    LabelProblem->setWordWrap(true);
    LabelProblem->setStyleSheet(QStringLiteral("color: #B00000;"));
    LabelProblem->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(DataGrid1, 0, 0, 1, 4);
    grid->addWidget(LabelProblem, 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Word1:"), this), 2, 0);
    grid->addWidget(TextWord1, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Word2:"), this), 3, 0);
    grid->addWidget(TextWord2, 3, 1, 1, 3);
    grid->addWidget(TextSearch, 4, 0, 1, 3);
    grid->addWidget(CmdFind, 4, 3);
    grid->addWidget(CmdNew, 5, 0);
    grid->addWidget(CmdSave, 5, 1);
    grid->addWidget(CmdCancel, 5, 2);
    grid->addWidget(CmdDelete, 5, 3);
    resize(520, 420);

    connect(CmdFind, &QPushButton::clicked, this, &FormMovieScriptDic::CmdFind_Click);
    connect(CmdNew, &QPushButton::clicked, this, &FormMovieScriptDic::CmdNew_Click);
    connect(CmdSave, &QPushButton::clicked, this, &FormMovieScriptDic::CmdSave_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FormMovieScriptDic::CmdCancel_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &FormMovieScriptDic::CmdDelete_Click);
}

FormMovieScriptDic::~FormMovieScriptDic()
{
    if (g_loaded == this)
        g_loaded = nullptr;
    // The model and mapper go before the connection they read through.
    delete m_mapper;
    m_mapper = nullptr;
    // Only cleared, not deleted: the model was obtained from m_editor, which is released next.
    m_model = nullptr;
    m_editor.reset();
}

void FormMovieScriptDic::showModal(QWidget* owner)
{
    FormMovieScriptDic w(owner);
    w.Form_Load();
    Module1::CenterForm(&w);
    w.exec();
}

FormMovieScriptDic& FormMovieScriptDic::loaded()
{
    if (!g_loaded) {
        g_loaded = new FormMovieScriptDic;
        g_loaded->Form_Load();
    }
    return *g_loaded;
}

void FormMovieScriptDic::unloadLoaded()
{
    delete g_loaded;
    g_loaded = nullptr;
}

void FormMovieScriptDic::Form_Load()
{
    openTable(Module1::PathManager(QStringLiteral("MovieScriptDic.mdb"), false, 0));
}

// Can be called again for another file: the old mapper and editor are taken down first, in the
// same order as in the destructor. If the table does not open, the problem text is shown and the
// editing controls are disabled, while the search box and its button stay usable.
void FormMovieScriptDic::openTable(const QString& path)
{
    delete m_mapper;
    m_mapper = nullptr;
    m_model = nullptr;
    m_editor.reset();
    m_currentRow = -1;
    for (QPushButton* b : {CmdNew, CmdSave, CmdCancel, CmdDelete})
        b->setEnabled(true);
    if (!m_table.open(path)) {
        LabelProblem->setText(m_table.problem());
        LabelProblem->show();
        for (QWidget* w : std::initializer_list<QWidget*>{CmdNew, CmdSave, CmdCancel, CmdDelete, TextWord1, TextWord2})
            w->setEnabled(false);
        DataGrid1->setModel(nullptr);
        return;
    }
    LabelProblem->hide();
    attachModel();
}

void FormMovieScriptDic::attachModel()
{
    // The table in its own order (rowid), the folded copy of Word1 kept in step with every edit.
    Sqlite::EditableTableDefinition definition;
    definition.table = QStringLiteral("MovieScriptDic");
    definition.orderBy = QStringLiteral("rowid");
    definition.derivedColumn = QLatin1String(MovieScriptTable::kFoldColumn);
    definition.sourceColumn = QStringLiteral("Word1");
    definition.derive = [](const QVariant& word1) { return QVariant(MovieScriptTable::fold(word1.toString())); };
    m_editor = m_table.database()->editableTable(definition);
    m_model = m_editor->model();
    DataGrid1->setModel(m_model);
    const int foldColumn = m_editor->fieldIndex(QLatin1String(MovieScriptTable::kFoldColumn));
    if (foldColumn >= 0)
        DataGrid1->setColumnHidden(foldColumn, true);
    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setModel(m_model);
    // Typed text stays in the boxes until submit is called; the default policy would write to the
    // model as soon as a box loses focus.
    m_mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    m_mapper->addMapping(TextWord1, m_editor->fieldIndex(QStringLiteral("Word1")));
    m_mapper->addMapping(TextWord2, m_editor->fieldIndex(QStringLiteral("Word2")));
    // setModel gives the grid a new selection model, so this is connected after it, on each
    // attach. setCurrentRow selects the row in the grid and so triggers this signal itself; the
    // comparison with m_currentRow ends that loop.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != m_currentRow)
                    setCurrentRow(current.row());
            });
    setCurrentRow(m_model->rowCount() > 0 ? 0 : 0);
}

// The model may load its rows in batches and count only those loaded, so the rest is fetched
// first. Some callers use it just for that effect and ignore the result.
int FormMovieScriptDic::rowCount() const
{
    if (!m_model)
        return 0;
    while (m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    return m_model->rowCount();
}

void FormMovieScriptDic::setCurrentRow(int row)
{
    // Stored before the grid is touched, so that the selection handler sees the new row and does
    // not call back. The number is kept even when it is out of range, and CmdSave_Click then saves
    // nothing. Only rows already loaded are accepted below, so callers must fetch far enough
    // first.
    m_currentRow = row;
    if (!m_model || !m_mapper)
        return;
    if (row >= 0 && row < m_model->rowCount()) {
        m_mapper->setCurrentIndex(row);
        DataGrid1->selectRow(row);
        return;
    }
    // Past the last row: nothing is current, the boxes show nothing.
    DataGrid1->clearSelection();
    DataGrid1->setCurrentIndex(QModelIndex());
    TextWord1->clear();
    TextWord2->clear();
}

QString FormMovieScriptDic::findaword(const QString& aWord)
{
    QString word2;
    const qint64 rowid = m_table.find(aWord, &word2);
    if (!m_model) {
        m_currentRow = 0;
        return word2;
    }
    if (rowid <= 0) {
        // One past the last row, which makes setCurrentRow clear the selection and both boxes.
        setCurrentRow(rowCount());
        return QString();
    }
    QList<Sqlite::Row> count;
    // The grid is sorted by rowid, so the number of smaller rowids is the zero-based row. With
    // rowids 1, 2, 5 and 9, rowid 5 has two before it and sits in row 2. If the query fails, row 0
    // is used.
    int row = 0;
    if (m_table.database()->exec(QStringLiteral("SELECT COUNT(*) FROM MovieScriptDic WHERE rowid < ?"), {rowid}, &count)
        && !count.isEmpty())
        row = count.first().value(0).toInt();
    while (m_model->rowCount() <= row && m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    setCurrentRow(row);
    return word2;
}

void FormMovieScriptDic::CmdFind_Click()
{
    findaword(TextSearch->text());
}

void FormMovieScriptDic::CmdNew_Click()
{
    if (!m_model)
        return;
    // Counting loads all rows, so the new one is appended after the true last row.
    const int row = rowCount();
    m_model->insertRow(row);
    setCurrentRow(row);
    TextWord1->setFocus();
    CmdNew->setEnabled(false);
    CmdDelete->setEnabled(false);
    CmdSave->setEnabled(true);
    CmdCancel->setEnabled(true);
}

void FormMovieScriptDic::CmdSave_Click()
{
    if (m_model && m_currentRow >= 0 && m_currentRow < m_model->rowCount()) {
        const int row = m_currentRow;
        // The steps build on each other: the boxes go into the model, submitAll writes the model
        // to the database, and storeBack runs only if that succeeded. A failure shows its message
        // and skips the reselection.
        m_mapper->submit();
        if (!m_editor->submitAll()) {
            Services::hooks().plainMessageBox(QStringLiteral("The word pair could not be saved: ")
                                              + m_editor->lastError());
        } else if (!m_table.storeBack()) {
            Services::hooks().plainMessageBox(m_table.problem());
        } else {
            // Loads all rows again, so that the row just saved can be selected even if it lies far
            // down.
            rowCount();
            setCurrentRow(std::min(row, m_model->rowCount() - 1));
        }
    }
    CmdCancel->setEnabled(false);
    CmdNew->setEnabled(true);
    CmdDelete->setEnabled(true);
}

void FormMovieScriptDic::CmdCancel_Click()
{
    if (m_model) {
        const int row = m_currentRow;
        m_mapper->revert();
        m_editor->revertAll();
        rowCount();
        // Reverting drops a row added by CmdNew_Click, so its index may no longer exist: with ten
        // saved rows the new one was 10 and the last, 9, is selected. The inner max keeps the
        // upper bound from being -1 on an empty table, since std::clamp requires it not to be
        // below the lower one.
        setCurrentRow(std::clamp(row, 0, std::max(0, m_model->rowCount() - 1)));
    }
    CmdCancel->setEnabled(false);
    CmdDelete->setEnabled(true);
    CmdNew->setEnabled(true);
    CmdSave->setEnabled(false);
}

void FormMovieScriptDic::CmdDelete_Click()
{
    // The button has no action.
}

} // namespace Movies
