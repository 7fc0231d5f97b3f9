#pragma once
// The folders below one root, as the folder chooser shows them: one column of folder names, each
// node's sub-folders listed only when it is first expanded, on this thread. A folder is listed
// through the shared-folder layer (platform/SharedFolder.h), holding it open: the chooser may look
// into a shared "Res/" or a stick everyone writes to, where another user's link is never followed.
#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <vector>

namespace FolderTree {

/// The sub-folders of `folder` a chooser shows, sorted as the user's language sorts names, case
/// aside (numbers by value where the language has an order for them): real folders, and links to a folder that the layer follows
/// (the user's own or the folder owner's); names starting with "." are hidden. Empty when the
/// folder cannot be opened or listed.
QStringList shownSubFolders(const QString& folder);

class Model : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit Model(QObject* parent = nullptr);
    ~Model() override;

    /// Shows the folders below `root` (the invalid index stands for it); nothing is listed yet.
    void setRootFolder(const QString& root);
    /// The root without a final "/" (except for the file system's root).
    QString rootFolder() const;
    /// The folder at `index` (the root for the invalid index), without a final "/".
    QString folderPath(const QModelIndex& index) const;
    /// The node of `path` below the root, listing the folders on its way as an expansion would;
    /// invalid when the path is the root itself, lies outside it or is not shown.
    QModelIndex indexOf(const QString& path);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// A folder not listed yet may hold folders (the view draws it expandable until it is opened).
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Node {
        QString name;
        QString path;
        Node* parent = nullptr;
        int row = 0;
        bool listed = false;
        std::vector<std::unique_ptr<Node>> children;
    };
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOfNode(const Node* node) const;

    std::unique_ptr<Node> m_root;
    QIcon m_folderIcon;
};

} // namespace FolderTree
