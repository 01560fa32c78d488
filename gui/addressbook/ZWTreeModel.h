// ZWTreeModel: the rows of the address-book tree (ZWTreeWidget) as an item
// model: the categories at the top level with their POIs beneath them, and
// the POIs without category beside the categories.
//
// A row is a plain node that keeps its values by role (the roles of
// ZWTreeWidget) and its check state; what the columns show (the type's
// picture and number, the name, the sync mark) is worked out from them
// when the view asks. The model has four columns: "Type", "Name", "Sync"
// and the POI's id, which the view never shows.
//
// The rows are kept in the order of their names (each level by itself, as
// the tree's header sorts them); a new row goes after the rows of the same
// name, a renamed one moves to its place.
//
// Rows hidden by a search are left out of the model's rows altogether, so
// that hiding or showing any number of them is one change of the layout,
// not one view update per row; a hidden category's POIs are left out with
// it. A book of rows (Book) can be made on any thread, off the model, and
// then put in at once.
//
// GUI thread only, except the making of a Book.
#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

class ZWTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { TypeColumn = 0, NameColumn = 1, SyncColumn = 2, IdColumn = 3, ColumnCount = 4 };

    struct Node;
    using Nodes = std::vector<std::unique_ptr<Node>>;
    // One row: a category (ZWTreeWidget::ET_CategoryItem) or a POI
    // (ET_POIItem). Its values are those of its own kind's roles only.
    struct Node
    {
        explicit Node(int itemType);
        Node(const Node &) = delete;
        Node &operator=(const Node &) = delete;

        // The value of a role of the node's kind; invalid for any other.
        QVariant value(int role) const;
        // Stores value under role as the tree's setters store it (a POI
        // type of 0 as 1); false for a role of another kind.
        bool setValue(int role, const QVariant &value);
        // The text rows are ordered by: the name, none when it was never set.
        const QVariant &name() const;

        int type;
        // Unique among the nodes of the process: what the view's lists keep
        // to know a row again after a refill or a search moved it.
        quint64 key;
        std::array<QVariant, 13> values;
        // The "Sync" column's check state; none shown when it was never set.
        std::optional<Qt::CheckState> check;
        Node *parent = nullptr;
        Nodes children;
        // The children not hidden, in order; pos: the node's row among its
        // parent's shown children, -1 while hidden.
        std::vector<Node *> shown;
        int pos = -1;
        bool hidden = false;
        // Open when a search hid it: opened again when it comes back.
        bool reopen = false;
    };

    // A whole tree of nodes, made anywhere: the top-level rows are the
    // root's children, in order, all shown.
    struct Book
    {
        Book();
        // Takes tops, in their order, as the book's top-level rows, each
        // with its children, every one shown.
        void adopt(Nodes tops);
        // The rows of the book, categories and POIs.
        int rows() const;
        std::unique_ptr<Node> root;
    };

    explicit ZWTreeModel(QObject *parent = nullptr);
    ~ZWTreeModel() override;

    // The pictures of the POI types (a type shows the one of its number less
    // one; a category the first).
    void setIcons(const QList<QPixmap> &icons) { m_icons = icons; }
    // The header texts of the three shown columns.
    void setHeaderTexts(const QStringList &texts);

    // Puts book in place of every row (a model reset); the rows it replaces
    // are returned, for the caller to free where it likes.
    std::unique_ptr<Book> swapBook(std::unique_ptr<Book> book);
    // The rows of the tree, categories and POIs, hidden ones included.
    int rows() const;

    // The node of index (of any column), null for the root.
    Node *nodeOf(const QModelIndex &index) const;
    // The nodes of indexes, in their order; an index of no node is left out.
    std::vector<Node *> nodesOf(const QList<QModelIndex> &indexes) const;
    // The row of node at column, invalid while it or its category is
    // hidden and for the root.
    QModelIndex indexOf(const Node *node, int column = 0) const;
    // The nodes whose keys are keys, in their order, hidden or not; null
    // for one that is gone. One look through every row for all of them.
    std::vector<Node *> nodesOfKeys(const QList<quint64> &keys) const;
    // Every top-level node, hidden or not, in order.
    const Nodes &tops() const;

    // Adds node under parent (the top level when null) at its place by name
    // (after the rows of the same name); under a hidden category it shows
    // when the category does. Returns the node, which the model owns.
    Node *insert(std::unique_ptr<Node> node, Node *parent = nullptr);
    // Takes node and what is under it out of the model; the caller owns
    // what is returned (freeing a large part of a book takes a while).
    Nodes take(Node *node);
    // Takes every node of nodes (and what is under each) out in one change.
    Nodes take(const std::vector<Node *> &nodes);
    // Moves node under parent (the top level when null), at its place.
    void move(Node *node, Node *parent);
    // Sets a value of node (a name moves the row to its place); true when
    // the role is of the node's kind.
    bool setValue(Node *node, int role, const QVariant &value);
    // Sets the check state of node; nothing set: none shown.
    void setCheckState(Node *node, std::optional<Qt::CheckState> state);
    // Sets the check state of every node of nodes, reported as one change
    // per level (the view repaints what it shows, not row by row).
    void setCheckStates(const std::vector<Node *> &nodes, Qt::CheckState state);
    // Runs edit on every node, hidden or not, and reports the change of
    // every row at once (one report per level); edit changes no name.
    void edit(const std::function<void(Node &)> &edit);

    // Hides every node of nodes (a category with its POIs), in one change,
    // and lists them in that order; nodes already hidden are passed over.
    // wasOpen tells which ones the view shows open.
    void hide(const std::vector<Node *> &nodes, const std::function<bool(const Node *)> &wasOpen);
    // Shows every listed node again, in one change, and empties the list;
    // reopen gets each category that was open when it was hidden.
    void showHidden(const std::function<void(const QModelIndex &)> &reopen);
    // The hidden nodes in the order hidden.
    const std::vector<Node *> &hiddenNodes() const { return m_hidden; }

    // Whether the names of nodes stand in order (each level by itself).
    static bool inOrder(const Nodes &nodes, Qt::SortOrder order);
    // Orders nodes by name, stably (a level and what is under it).
    static void sortNodes(Nodes &nodes, Qt::SortOrder order);
    // Whether name a comes before name b (an invalid name last), as the
    // tree's header sorts: by the text, case-sensitive, not locale-aware.
    static bool nameBefore(const QVariant &a, const QVariant &b);

    // What drops on the view are handed to: the data, the action and the
    // parent row; the model's answer.
    using DropHandler = std::function<bool(const QMimeData *, Qt::DropAction, const QModelIndex &, int)>;
    void setDropHandler(DropHandler handler) { m_drop = std::move(handler); }
    void setMimeTypes(const QStringList &types) { m_mimeTypes = types; }

    // ---- QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Orders every level by name (column is the name column); nothing
    // moves when the rows stand in that order already.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;

private:
    Node *root() const { return m_book->root.get(); }
    // The node's parent as a row of the model (invalid for the top level).
    QModelIndex parentIndex(const Node *node) const;
    // Whether node and every category above it are shown.
    bool exposed(const Node *node) const;
    // The shown children of parent renumbered from first on.
    static void renumber(Node *parent, size_t first = 0);
    // Rebuilds the shown children of parent from its children.
    static void reshow(Node *parent);
    // Where node goes among siblings (Nodes or shown nodes) by name: after
    // the equal names.
    template <typename Siblings>
    size_t placeOf(const Siblings &siblings, const Node *node) const;
    // Runs change as one change of the layout: the persistent indexes
    // follow their nodes (a node no longer shown loses its index).
    void relayout(const std::function<void()> &change);
    // Reports a change of node's values.
    void changed(Node *node);
    // Drops node and what is under it from the hidden list.
    void forgetHidden(const Node *node);
    // Takes node (not the root) out of its parent's rows, reported as a
    // removal; the caller owns it.
    std::unique_ptr<Node> detach(Node *node);

    std::unique_ptr<Book> m_book;
    std::vector<Node *> m_hidden;
    QList<QPixmap> m_icons;
    QStringList m_header;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    DropHandler m_drop;
    QStringList m_mimeTypes;
};
