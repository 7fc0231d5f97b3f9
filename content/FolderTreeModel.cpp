/*
 * Offers a tree of folders to Qt views and reads the disk only as branches are opened. A node
 * starts unlisted; fetchMore lists its sub-folders once, through shownSubFolders, and announces
 * the new rows, and indexOf drives the same step to reach a path. Nodes own their children while
 * model indexes hold bare pointers to nodes, so setRootFolder replaces the tree inside a model
 * reset. A listed folder is not read again until then.
 */
#include "content/FolderTreeModel.h"

#include "platform/SharedFolder.h"

#include <QAbstractFileIconProvider>
#include <QCollator>
#include <QDir>
#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderTree {

namespace {

QString joined(const QString& folder, const QString& name)
{
    // The root folder "/" already ends in a slash and must not get a second one.
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString cleanFolder(const QString& path)
{
    return QDir::cleanPath(path);
}

} // namespace

QStringList shownSubFolders(const QString& folder)
{
    // A folder that cannot be opened looks the same to the caller as one without sub-folders.
    const int fd = Platform::openTrustedFolder(folder);
    if (fd < 0)
        return {};
    QStringList shown;
    for (const QByteArray& name : Platform::namesInFolder(fd)) {
        if (name.startsWith('.'))
            continue;
        struct stat st {};
        // Looks at the entry itself and not at what a link points to, so links reach their own
        // test below. An entry that has vanished since the listing is skipped.
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString decoded = QFile::decodeName(name);
        if (S_ISLNK(st.st_mode)) {
            // A link is a folder here only when the layer follows it to one: the user's own or
            // the folder owner's, never another user's in a folder everyone may write.
            const int target = Platform::openTrustedFolder(joined(folder, decoded));
            if (target < 0)
                continue;
            ::close(target);
        } else if (!S_ISDIR(st.st_mode)) {
            continue;
        }
        shown.append(decoded);
    }
    ::close(fd);
    // As the file system view sorted them: the language's order, case aside, numbers by value.
    QCollator order;
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(shown.begin(), shown.end(), [&order](const QString& a, const QString& b) {
        const int c = order.compare(a, b);
        // Names the collator holds equal, such as "A" and "a", fall back to a plain comparison, so
        // their order is the same each time.
        return c != 0 ? c < 0 : a < b;
    });
    return shown;
}

Model::Model(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>())
{
    // The picture the file system view drew beside a folder (the desktop theme's, when it has one).
    m_folderIcon = QAbstractFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    m_root->path = QStringLiteral("/");
}

Model::~Model() = default;

void Model::setRootFolder(const QString& root)
{
    beginResetModel();
    m_root = std::make_unique<Node>();
    m_root->path = cleanFolder(root.isEmpty() ? QStringLiteral("/") : root);
    endResetModel();
}

QString Model::rootFolder() const
{
    return m_root->path;
}

QString Model::folderPath(const QModelIndex& index) const
{
    return nodeOf(index)->path;
}

QModelIndex Model::indexOf(const QString& path)
{
    const QString wanted = cleanFolder(path);
    const QString root = m_root->path;
    // The closing slash keeps "/home/ab" from counting as inside "/home/a". The root's own path
    // gives an invalid index, which is also how the model denotes its root.
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    if (!wanted.startsWith(prefix))
        return {};
    QModelIndex at;
    for (const QString& name : wanted.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts)) {
        // Unopened levels are listed on the way down, so a look-up can insert rows. A folder that
        // shownSubFolders leaves out, such as a hidden one, is not found.
        if (canFetchMore(at))
            fetchMore(at);
        const Node* node = nodeOf(at);
        const auto found = std::find_if(node->children.begin(), node->children.end(),
                                        [&name](const std::unique_ptr<Node>& c) { return c->name == name; });
        if (found == node->children.end())
            return {};
        at = indexOfNode(found->get());
    }
    return at;
}

Model::Node* Model::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex Model::indexOfNode(const Node* node) const
{
    if (!node || node == m_root.get())
        return {};
    // The row is stored in the node so that parent() need not search the siblings.
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex Model::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex Model::parent(const QModelIndex& child) const
{
    return child.isValid() ? indexOfNode(nodeOf(child)->parent) : QModelIndex();
}

int Model::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int Model::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant Model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return nodeOf(index)->name;
    case Qt::DecorationRole:
        return m_folderIcon.isNull() ? QVariant() : QVariant(m_folderIcon);
    default:
        return {};
    }
}

bool Model::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const Node* node = nodeOf(parent);
    // An unlisted folder claims to have children without a look at the disk; otherwise the view
    // would offer no arrow to open it.
    return !node->listed || !node->children.empty();
}

bool Model::canFetchMore(const QModelIndex& parent) const
{
    return parent.column() <= 0 && !nodeOf(parent)->listed;
}

void Model::fetchMore(const QModelIndex& parent)
{
    Node* node = nodeOf(parent);
    if (parent.column() > 0 || node->listed)
        return;
    // Set before the disk is read, so an empty or unreadable folder is not tried again and the
    // signals below meet a settled state.
    node->listed = true;
    const QStringList names = shownSubFolders(node->path);
    if (names.isEmpty()) {
        // The view asks hasChildren again only when told: the folder's arrow goes.
        if (parent.isValid())
            emit dataChanged(parent, parent);
        return;
    }
    // The range must be announced before the children are added, and it needs at least one name,
    // hence the return above.
    beginInsertRows(parent, 0, int(names.size()) - 1);
    for (const QString& name : names) {
        auto child = std::make_unique<Node>();
        child->name = name;
        child->path = joined(node->path, name);
        child->parent = node;
        // Taken before the child is added, so rows count 0, 1, 2 in sorted order. Each node has
        // its own allocation and keeps its address as the list grows, which indexes and parent
        // pointers rely on.
        child->row = int(node->children.size());
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}

} // namespace FolderTree
