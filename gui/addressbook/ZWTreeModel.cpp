// The address-book tree's rows as an item model: nodes by role, the
// columns worked out from them, the order by name, and the rows a search
// hides left out of the model.
#include "ZWTreeModel.h"

#include "ZWTreeWidget.h"

#include <QMimeData>
#include <QSize>

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Holds the address-book rows as top nodes with children and serves them to views as a
// QAbstractItemModel. A node owns its rows in children, while shown lists those not hidden and pos
// is a row's place in shown. An index carries the parent node as internal pointer, and nodeOf()
// finds the row in that parent's shown list. Single rows change between Qt's begin and end calls,
// bulk changes run inside relayout(), and insertions and renames place a row by its name under
// m_order.
std::atomic<quint64> g_nextKey{0};

// Types above the last default type show the picture of this index.
constexpr int kLastTypeIcon = 29;

// The slot of role among a node's values; -1 for a role of another kind.
int slotOf(int type, int role)
{
    // The roles of a type form one unbroken run, and a role's distance from the first is its index
    // in values, so EPC_NameRole gives 0. For -1, value() answers an invalid QVariant and
    // setValue() refuses.
    if (type == ZWTreeWidget::ET_CategoryItem)
        return role >= ZWTreeWidget::EPC_NameRole && role <= ZWTreeWidget::EPC_MemoRole
                   ? role - ZWTreeWidget::EPC_NameRole
                   : -1;
    if (type == ZWTreeWidget::ET_POIItem)
        return role >= ZWTreeWidget::EP_NamePoiRole && role <= ZWTreeWidget::EP_TypePoiRole
                   ? role - ZWTreeWidget::EP_NamePoiRole
                   : -1;
    return -1;
}

// One shared invalid value, so that name() can return a reference even for a node of neither type.
const QVariant &noValue()
{
    static const QVariant none;
    return none;
}

// Whether name a comes before name b in order.
bool precedes(const QVariant &a, const QVariant &b, Qt::SortOrder order)
{
    // Descending order swaps the arguments instead of negating the result, so two equal names
    // still precede each other in neither direction, as the standard algorithms require. A missing
    // name, last in ascending order, therefore comes first in descending order.
    return order == Qt::AscendingOrder ? ZWTreeModel::nameBefore(a, b) : ZWTreeModel::nameBefore(b, a);
}

} // namespace

// ---- Nodes ----

ZWTreeModel::Node::Node(int itemType) : type(itemType), key(++g_nextKey) {}

QVariant ZWTreeModel::Node::value(int role) const
{
    const int slot = slotOf(type, role);
    return slot < 0 ? QVariant() : values[size_t(slot)];
}

bool ZWTreeModel::Node::setValue(int role, const QVariant &value)
{
    const int slot = slotOf(type, role);
    if (slot < 0)
        return false;
    // A type of 0, or a value toInt() turns into 0 such as an invalid one, is kept as 1. data()
    // then picks icon 0 for it instead of the index -1, which has no icon.
    if (role == ZWTreeWidget::EP_PoiTypePoiRole && value.toInt() == 0)
        values[size_t(slot)] = QVariant(1);
    else
        values[size_t(slot)] = value;
    return true;
}

const QVariant &ZWTreeModel::Node::name() const
{
    if (type == ZWTreeWidget::ET_CategoryItem)
        return values[size_t(slotOf(type, ZWTreeWidget::EPC_NameRole))];
    if (type == ZWTreeWidget::ET_POIItem)
        return values[size_t(slotOf(type, ZWTreeWidget::EP_NamePoiRole))];
    return noValue();
}

ZWTreeModel::Book::Book() : root(std::make_unique<Node>(0)) {}

// Takes over ready-built nodes and sets their parent links, shown lists and positions for both
// levels. The order is taken as given: placeOf() relies on it later, so the tops and their
// children must arrive sorted by m_order or sort() must follow.
void ZWTreeModel::Book::adopt(Nodes tops)
{
    root->children = std::move(tops);
    reshow(root.get());
    for (const auto &top : root->children) {
        top->parent = root.get();
        for (const auto &child : top->children)
            child->parent = top.get();
        reshow(top.get());
    }
}

// Reads children and not shown, so hidden rows count too: two categories, one with three POIs and
// one empty, give 5.
int ZWTreeModel::Book::rows() const
{
    int rows = 0;
    for (const auto &top : root->children)
        rows += 1 + int(top->children.size());
    return rows;
}

// ---- The model ----

ZWTreeModel::ZWTreeModel(QObject *parent) : QAbstractItemModel(parent), m_book(std::make_unique<Book>()) {}

ZWTreeModel::~ZWTreeModel() = default;

void ZWTreeModel::setHeaderTexts(const QStringList &texts)
{
    m_header = texts;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// The previous book goes back to the caller, who decides when its nodes are destroyed. A null book
// is replaced by an empty one, so m_book is not null afterwards. m_hidden is emptied because it
// points into the book being handed out.
std::unique_ptr<ZWTreeModel::Book> ZWTreeModel::swapBook(std::unique_ptr<Book> book)
{
    if (!book)
        book = std::make_unique<Book>();
    beginResetModel();
    m_hidden.clear();
    std::swap(m_book, book);
    endResetModel();
    return book;
}

int ZWTreeModel::rows() const
{
    return m_book->rows();
}

const ZWTreeModel::Nodes &ZWTreeModel::tops() const
{
    return root()->children;
}

// Looks the row up in the shown list of the parent node stored in the index. An index of another
// model or a row past the end gives null, but the parent node itself must still exist, since the
// pointer is followed.
ZWTreeModel::Node *ZWTreeModel::nodeOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const auto *parent = static_cast<const Node *>(index.internalPointer());
    if (!parent || index.row() < 0 || size_t(index.row()) >= parent->shown.size())
        return nullptr;
    return parent->shown[size_t(index.row())];
}

std::vector<ZWTreeModel::Node *> ZWTreeModel::nodesOf(const QList<QModelIndex> &indexes) const
{
    std::vector<Node *> nodes;
    nodes.reserve(size_t(indexes.size()));
    for (const QModelIndex &index : indexes)
        if (Node *node = nodeOf(index))
            nodes.push_back(node);
    return nodes;
}

// Walks up to the root: a POI under a hidden category is not exposed although it has a place in
// its parent's list, nor is a detached node, whose pos is -1. The root itself counts as exposed.
bool ZWTreeModel::exposed(const Node *node) const
{
    for (const Node *n = node; n && n != root(); n = n->parent) {
        if (n->hidden || n->pos < 0)
            return false;
    }
    return true;
}

QModelIndex ZWTreeModel::indexOf(const Node *node, int column) const
{
    // The root gives the invalid index, which Qt reads as the top level, so parentIndex() is right
    // for top rows as well.
    if (!node || node == root() || !node->parent || column < 0 || column >= ColumnCount || !exposed(node))
        return {};
    return createIndex(node->pos, column, node->parent);
}

QModelIndex ZWTreeModel::parentIndex(const Node *node) const
{
    return indexOf(node->parent);
}

// Finds all keys in one walk over the book instead of one walk per key. The result has one entry
// per key in the same order, null where no node has the key; a repeated key gets the same node
// again, and hidden nodes are found too.
std::vector<ZWTreeModel::Node *> ZWTreeModel::nodesOfKeys(const QList<quint64> &keys) const
{
    std::unordered_map<quint64, Node *> found;
    for (const quint64 key : keys)
        found.emplace(key, nullptr);
    const auto note = [&found](Node *node) {
        if (const auto it = found.find(node->key); it != found.end())
            it->second = node;
    };
    for (const auto &top : root()->children) {
        note(top.get());
        for (const auto &child : top->children)
            note(child.get());
    }
    std::vector<Node *> nodes;
    nodes.reserve(size_t(keys.size()));
    for (const quint64 key : keys)
        nodes.push_back(found.at(key));
    return nodes;
}

// pos must equal the row's index in shown, since indexOf() builds indexes from it. The rows before
// first have not moved and keep theirs.
void ZWTreeModel::renumber(Node *parent, size_t first)
{
    for (size_t i = first; i < parent->shown.size(); ++i)
        parent->shown[i]->pos = int(i);
}

// Rebuilds shown and pos from children: of A, B and C with B hidden, A gets 0, B -1 and C 1. It
// sends no signal, so rows the view already knows may be rebuilt only within a reset or
// relayout().
void ZWTreeModel::reshow(Node *parent)
{
    parent->shown.clear();
    for (const auto &child : parent->children) {
        if (child->hidden) {
            child->pos = -1;
            continue;
        }
        child->pos = int(parent->shown.size());
        parent->shown.push_back(child.get());
    }
}

// Two missing names give false both ways and so count as equal, which keeps the comparison a valid
// sort order.
bool ZWTreeModel::nameBefore(const QVariant &a, const QVariant &b)
{
    if (!a.isValid())
        return false;
    if (!b.isValid())
        return true;
    return a.toString().compare(b.toString(), Qt::CaseSensitive) < 0;
}

// Gives the place behind the last sibling that does not come after node, so equal names keep their
// order of arrival: a new Bar among Alt, Bar, Cafe goes to 2. This is a binary search, so the
// siblings must be sorted by m_order and must not contain node. It serves both children and shown,
// whose elements are different pointer types.
template <typename Siblings>
size_t ZWTreeModel::placeOf(const Siblings &siblings, const Node *node) const
{
    const Qt::SortOrder order = m_order;
    const auto it = std::upper_bound(siblings.cbegin(), siblings.cend(), node, [order](const Node *a, const auto &b) {
        return precedes(a->name(), b->name(), order);
    });
    return size_t(it - siblings.cbegin());
}

ZWTreeModel::Node *ZWTreeModel::insert(std::unique_ptr<Node> node, Node *parent)
{
    Node *to = parent ? parent : root();
    Node *raw = node.get();
    raw->parent = to;
    raw->hidden = false;
    // A new node's own rows are all shown.
    reshow(raw);
    // Two places are needed because children also holds the hidden rows: with Alt, Bar (hidden)
    // and Dom, a new Cafe goes to 2 in children but to 1 in shown. The view is told the second.
    const size_t at = placeOf(to->children, raw);
    const size_t shownAt = placeOf(to->shown, raw);
    // Under a parent the view cannot see, the lists change without signals, as there is no index
    // to report.
    const bool visible = exposed(to);
    if (visible)
        beginInsertRows(parentIndex(raw), int(shownAt), int(shownAt));
    to->children.insert(to->children.begin() + qsizetype(at), std::move(node));
    to->shown.insert(to->shown.begin() + qsizetype(shownAt), raw);
    renumber(to, shownAt);
    if (visible)
        endInsertRows();
    return raw;
}

// Drops node and all below it from m_hidden, so that showHidden() does not touch nodes that have
// left the book and may be destroyed.
void ZWTreeModel::forgetHidden(const Node *node)
{
    const auto under = [node](const Node *n) {
        for (; n; n = n->parent)
            if (n == node)
                return true;
        return false;
    };
    m_hidden.erase(std::remove_if(m_hidden.begin(), m_hidden.end(), under), m_hidden.end());
}

// Unlinks a node and passes its ownership to the caller. node must be a row of this book and not
// the root, since its entry in the parent's children is used without a check.
std::unique_ptr<ZWTreeModel::Node> ZWTreeModel::detach(Node *node)
{
    forgetHidden(node);
    Node *from = node->parent;
    // Asked before anything changes, because pos is -1 by the time endRemoveRows() is due and the
    // begin and end calls must match.
    const bool visible = exposed(node);
    if (visible)
        beginRemoveRows(parentIndex(node), node->pos, node->pos);
    if (!node->hidden && node->pos >= 0) {
        const size_t at = size_t(node->pos);
        from->shown.erase(from->shown.begin() + qsizetype(at));
        renumber(from, at);
    }
    const auto it = std::find_if(from->children.begin(), from->children.end(),
                                 [node](const std::unique_ptr<Node> &n) { return n.get() == node; });
    std::unique_ptr<Node> taken = std::move(*it);
    from->children.erase(it);
    node->pos = -1;
    if (visible)
        endRemoveRows();
    return taken;
}

ZWTreeModel::Nodes ZWTreeModel::take(Node *node)
{
    Nodes taken;
    if (node && node != root())
        taken.push_back(detach(node));
    return taken;
}

ZWTreeModel::Nodes ZWTreeModel::take(const std::vector<Node *> &nodes)
{
    if (nodes.size() <= 1)
        return take(nodes.empty() ? nullptr : nodes.front());
    // Several nodes leave in one relayout, each parent's list being filtered once, instead of one
    // removal after another. The pointers must not be null.
    const std::unordered_set<const Node *> going(nodes.cbegin(), nodes.cend());
    const auto isGoing = [&going](const Node *n) {
        for (; n; n = n->parent)
            if (going.count(n))
                return true;
        return false;
    };
    Nodes taken;
    relayout([&] {
        m_hidden.erase(std::remove_if(m_hidden.begin(), m_hidden.end(), isGoing), m_hidden.end());
        std::unordered_set<Node *> parents;
        // The parents that are leaving are passed over: a POI named together with its category
        // stays inside that category and is not returned as an entry of its own.
        for (Node *node : nodes)
            if (!isGoing(node->parent))
                parents.insert(node->parent);
        for (Node *parent : parents) {
            Nodes kept;
            kept.reserve(parent->children.size());
            for (auto &child : parent->children)
                (going.count(child.get()) ? taken : kept).push_back(std::move(child));
            parent->children = std::move(kept);
            reshow(parent);
        }
        // Their indexes, asked for after the change, find nothing.
        for (const auto &node : taken)
            node->pos = -1;
    });
    return taken;
}

// A null parent means the top level, and a node already there is left alone. The row is removed
// and inserted again, so persistent indexes to it become invalid, and a hidden row is shown
// afterwards. parent must not lie under node.
void ZWTreeModel::move(Node *node, Node *parent)
{
    Node *to = parent ? parent : root();
    if (node && node != root() && node->parent != to)
        insert(detach(node), to);
}

bool ZWTreeModel::setValue(Node *node, int role, const QVariant &value)
{
    if (!node || !node->setValue(role, value))
        return false;
    if (role == ZWTreeWidget::EP_NamePoiRole || role == ZWTreeWidget::EPC_NameRole) {
        // The row moves to the place of its new name among its siblings.
        Node *parent = node->parent;
        // The new name is already stored, so the node is taken out before placeOf() searches; left
        // in at its old place, it could break the order the search needs. held keeps it alive
        // meanwhile.
        const auto self = std::find_if(parent->children.begin(), parent->children.end(),
                                       [node](const std::unique_ptr<Node> &n) { return n.get() == node; });
        std::unique_ptr<Node> held = std::move(*self);
        parent->children.erase(self);
        parent->children.insert(parent->children.begin() + qsizetype(placeOf(parent->children, node)),
                                std::move(held));
        if (!node->hidden && node->pos >= 0) {
            // The new place is worked out on a copy, because shown must stay as it is until
            // beginMoveRows() has been called.
            std::vector<Node *> others = parent->shown;
            others.erase(others.begin() + node->pos);
            const int from = node->pos;
            // Counts without the row itself. With A, B, C, D and A renamed to Cz, the others are
            // B, C, D and the place is 2; beginMoveRows() gets 3, as A still stands in front.
            const int to = int(placeOf(others, node));
            if (to != from) {
                const bool visible = exposed(node);
                // The destination counts the rows before the move.
                if (visible)
                    beginMoveRows(parentIndex(node), from, from, parentIndex(node), to > from ? to + 1 : to);
                others.insert(others.begin() + to, node);
                parent->shown = std::move(others);
                // Only the rows between the old and the new place have shifted, so numbering
                // starts at the smaller of the two.
                renumber(parent, size_t(qMin(from, to)));
                if (visible)
                    endMoveRows();
            }
        }
    }
    changed(node);
    return true;
}

void ZWTreeModel::setCheckState(Node *node, std::optional<Qt::CheckState> state)
{
    if (!node)
        return;
    // An empty state takes the check box away, as data() then answers nothing for it. The
    // alignment is reported as well because data() gives one only while a state is set.
    node->check = state;
    const QModelIndex cell = indexOf(node, SyncColumn);
    if (cell.isValid())
        emit dataChanged(cell, cell, {Qt::CheckStateRole, Qt::TextAlignmentRole});
}

void ZWTreeModel::setCheckStates(const std::vector<Node *> &nodes, Qt::CheckState state)
{
    if (nodes.size() == 1) {
        setCheckState(nodes.front(), state);
        return;
    }
    // The shown rows of each level, first and last.
    std::vector<std::pair<Node *, std::pair<int, int>>> spans;
    for (Node *node : nodes) {
        node->check = state;
        // A row out of view takes the state silently; the view reads it once the row is shown
        // again.
        if (!exposed(node))
            continue;
        // One signal per parent spans its first to its last changed row: rows 2, 5 and 9 are
        // reported as 2 to 9. Untouched rows in between are merely read again.
        auto span = std::find_if(spans.begin(), spans.end(), [node](const auto &s) { return s.first == node->parent; });
        if (span == spans.end())
            spans.push_back({node->parent, {node->pos, node->pos}});
        else
            span->second = {qMin(span->second.first, node->pos), qMax(span->second.second, node->pos)};
    }
    for (const auto &[parent, rows] : spans) {
        const QModelIndex at = indexOf(parent);
        emit dataChanged(index(rows.first, SyncColumn, at), index(rows.second, SyncColumn, at),
                         {Qt::CheckStateRole, Qt::TextAlignmentRole});
    }
}

void ZWTreeModel::changed(Node *node)
{
    const QModelIndex first = indexOf(node, TypeColumn);
    if (first.isValid())
        emit dataChanged(first, indexOf(node, IdColumn));
}

// Calls edit for hidden nodes too. The rows are not sorted again here, so an edit that alters
// names needs a sort() after it, or later insertions search lists out of order.
void ZWTreeModel::edit(const std::function<void(Node &)> &edit)
{
    for (const auto &top : root()->children) {
        edit(*top);
        for (const auto &child : top->children)
            edit(*child);
    }
    // Whole ranges: the view repaints what it shows, not row by row.
    const auto report = [this](const Node *parent) {
        if (parent->shown.empty())
            return;
        const QModelIndex at = indexOf(parent);
        emit dataChanged(index(0, 0, at), index(int(parent->shown.size()) - 1, ColumnCount - 1, at));
    };
    report(root());
    // Only shown tops are reported: for a hidden one indexOf() gives the invalid index, and the
    // signal would name top-level rows instead.
    for (const Node *top : root()->shown)
        report(top);
}

// Runs a bulk change while keeping the view's persistent indexes, such as its selection, on their
// rows. They are noted as nodes before the change and turned back into indexes after it, so change
// must not destroy nodes; take() keeps the removed ones in a list that outlives this call.
void ZWTreeModel::relayout(const std::function<void()> &change)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<const Node *, int>> nodes;
    nodes.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        nodes.emplace_back(nodeOf(index), index.column());
    change();
    QModelIndexList after;
    after.reserve(before.size());
    // A row below a hidden or removed node still has its own pos, but indexOf() checks the
    // ancestors too and answers an invalid index.
    for (const auto &[node, column] : nodes)
        after.append(node && node->pos >= 0 ? indexOf(node, column) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void ZWTreeModel::hide(const std::vector<Node *> &nodes, const std::function<bool(const Node *)> &wasOpen)
{
    if (nodes.empty())
        return;
    // Asked while every row still stands where the view knows it.
    std::vector<bool> open(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        open[i] = !nodes[i]->children.empty() && wasOpen && wasOpen(nodes[i]);
    relayout([&] {
        std::unordered_set<Node *> parents;
        for (size_t i = 0; i < nodes.size(); ++i) {
            Node *node = nodes[i];
            // A row already hidden, or given twice, is passed over, so m_hidden holds it once and
            // its reopen flag from the first time stays.
            if (node->hidden)
                continue;
            node->hidden = true;
            node->reopen = open[i];
            m_hidden.push_back(node);
            parents.insert(node->parent);
        }
        for (Node *parent : parents)
            reshow(parent);
    });
}

// Brings back all rows hidden since the last call or book change, at the places their names give
// them in children.
void ZWTreeModel::showHidden(const std::function<void(const QModelIndex &)> &reopen)
{
    if (m_hidden.empty())
        return;
    std::vector<Node *> opened;
    relayout([&] {
        std::unordered_set<Node *> parents;
        for (Node *node : m_hidden) {
            node->hidden = false;
            parents.insert(node->parent);
            if (node->reopen)
                opened.push_back(node);
            node->reopen = false;
        }
        m_hidden.clear();
        for (Node *parent : parents)
            reshow(parent);
    });
    // Only after the relayout do the rows have valid indexes again and can the view expand them. A
    // row comes here only if hide() found it open and with children.
    if (reopen)
        for (const Node *node : opened)
            reopen(indexOf(node));
}

// Tests whether a row precedes the one before it, so equal neighbours pass. It covers the children
// too and lets sort() skip a relayout that would change nothing.
bool ZWTreeModel::inOrder(const Nodes &nodes, Qt::SortOrder order)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) {
            const QVariant &a = nodes[i - 1]->name();
            const QVariant &b = nodes[i]->name();
            if (precedes(b, a, order))
                return false;
        }
        if (!inOrder(nodes[i]->children, order))
            return false;
    }
    return true;
}

void ZWTreeModel::sortNodes(Nodes &nodes, Qt::SortOrder order)
{
    // By the text of each name, taken once.
    std::vector<std::pair<QString, size_t>> keys;
    std::vector<bool> named(nodes.size());
    keys.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        named[i] = nodes[i]->name().isValid();
        keys.emplace_back(nodes[i]->name().toString(), i);
    }
    // The second half of a key is the node's position before sorting, which is also its index in
    // named. An empty name and a missing one both give an empty text, and named tells them apart.
    const auto before = [&named](const std::pair<QString, size_t> &a, const std::pair<QString, size_t> &b) {
        if (!named[a.second])
            return false;
        if (!named[b.second])
            return true;
        return a.first.compare(b.first, Qt::CaseSensitive) < 0;
    };
    // The sort is stable, so equal names keep their present order. Only keys are moved here: for
    // C, A, B they end as 1, 2, 0, and the nodes are then moved once each in that order.
    std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        return order == Qt::AscendingOrder ? before(a, b) : before(b, a);
    });
    Nodes sorted;
    sorted.reserve(nodes.size());
    for (const auto &key : keys)
        sorted.push_back(std::move(nodes[key.second]));
    nodes = std::move(sorted);
    for (auto &node : nodes)
        if (!node->children.empty())
            sortNodes(node->children, order);
}

void ZWTreeModel::sort(int column, Qt::SortOrder order)
{
    Q_UNUSED(column);
    // Set before the early return, because placeOf() uses it for later insertions even when no row
    // has to move now. The column plays no part: the rows are ordered by name whichever one is
    // given.
    m_order = order;
    if (inOrder(root()->children, order))
        return;
    relayout([this, order] {
        sortNodes(root()->children, order);
        reshow(root());
        for (const auto &top : root()->children)
            reshow(top.get());
    });
}

// ---- QAbstractItemModel ----

QModelIndex ZWTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // An invalid parent stands for the root. Rows are counted in shown, so a hidden row cannot be
    // reached by number.
    const Node *of = parent.isValid() ? nodeOf(parent) : root();
    if (!of || row < 0 || size_t(row) >= of->shown.size() || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column, const_cast<Node *>(of));
}

// The internal pointer already is the parent node, so no search is needed. Its index is given in
// column 0, the only column rowCount() reports children under, and a child of the root has no
// parent index.
QModelIndex ZWTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const auto *of = static_cast<const Node *>(child.internalPointer());
    if (!of || of == root())
        return {};
    return createIndex(of->pos, 0, of->parent);
}

int ZWTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(root()->shown.size());
    if (parent.column() != 0)
        return 0;
    const Node *node = nodeOf(parent);
    return node ? int(node->shown.size()) : 0;
}

int ZWTreeModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

// Follows the shown rows, so a category whose POIs are all hidden offers no expansion.
bool ZWTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant ZWTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeOf(index);
    if (!node)
        return {};
    if (role == Qt::EditRole)
        role = Qt::DisplayRole;
    const int column = index.column();
    // A stored role is answered only in the column it belongs to. In the others the same role
    // gives an invalid value, so callers must ask the right cell.
    if (node->type == ZWTreeWidget::ET_CategoryItem) {
        const QVariant &name = node->name();
        switch (column) {
        case TypeColumn:
            if (role == Qt::DisplayRole)
                return name.isValid() ? QVariant(name.toString()) : QVariant();
            if (role == Qt::DecorationRole)
                return node->value(ZWTreeWidget::EPC_IndexRole).isValid() && !m_icons.isEmpty()
                           ? QVariant(m_icons.first())
                           : QVariant();
            return role == ZWTreeWidget::EPC_IndexRole ? node->value(role) : QVariant();
        case NameColumn:
            if (role == Qt::DisplayRole)
                return name.isValid() ? QVariant(name.toString()) : QVariant();
            return role == ZWTreeWidget::EPC_NameRole ? node->value(role) : QVariant();
        case SyncColumn:
            if (role == Qt::CheckStateRole)
                return node->check ? QVariant(int(*node->check)) : QVariant();
            return role == ZWTreeWidget::EPC_MemoRole ? node->value(role) : QVariant();
        default:
            return {};
        }
    }
    switch (column) {
    case TypeColumn: {
        const QVariant type = node->value(ZWTreeWidget::EP_PoiTypePoiRole);
        if (role == Qt::DisplayRole)
            return type.isValid() ? QVariant(type.toString()) : QVariant();
        if (role == Qt::DecorationRole) {
            if (!type.isValid())
                return {};
            const int number = type.toInt();
            // Type 5 gives icon 4 and type 31 gives icon 30, while 40 gives icon 29. The range
            // check below covers numbers under 1 and an icon list that is too short.
            const int icon = number > 31 ? kLastTypeIcon : number - 1;
            return icon >= 0 && icon < m_icons.size() ? QVariant(m_icons.at(icon)) : QVariant();
        }
        return role == ZWTreeWidget::EP_PoiTypePoiRole ? type : QVariant();
    }
    case NameColumn: {
        const QVariant &name = node->name();
        if (role == Qt::DisplayRole)
            return name.isValid() ? QVariant(name.toString()) : QVariant();
        return role == ZWTreeWidget::EP_NamePoiRole ? name : QVariant();
    }
    case SyncColumn: {
        const QVariant sync = node->value(ZWTreeWidget::EP_SyncPoiRole);
        switch (role) {
        case Qt::DisplayRole:
            return sync.isValid() ? QVariant(QString(QChar(sync.toInt()))) : QVariant();
        case Qt::SizeHintRole:
            return sync.isValid() ? QVariant(QSize(28, 20)) : QVariant();
        case Qt::CheckStateRole:
            return node->check ? QVariant(int(*node->check)) : QVariant();
        case Qt::TextAlignmentRole:
            return node->check ? QVariant(int(Qt::AlignHCenter)) : QVariant();
        // The name, type and index belong to other columns and stay empty here; the default case
        // answers the POI's remaining stored roles in this column.
        case ZWTreeWidget::EP_NamePoiRole:
        case ZWTreeWidget::EP_PoiTypePoiRole:
        case ZWTreeWidget::EP_IndexPoiRole:
            return {};
        default:
            return node->value(role);
        }
    }
    case IdColumn:
        return role == ZWTreeWidget::EP_IndexPoiRole ? node->value(role) : QVariant();
    default:
        return {};
    }
}

// Through an index only the check state of the sync column can be written, and setCheckState()
// sends the signal. Stored values go through setValue(), which also moves a renamed row.
bool ZWTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Node *node = nodeOf(index);
    if (!node)
        return false;
    if (role == Qt::CheckStateRole && index.column() == SyncColumn) {
        setCheckState(node, Qt::CheckState(value.toInt()));
        return true;
    }
    return false;
}

QVariant ZWTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // value() gives an empty text for a section that has none, so headers may be asked for before
    // setHeaderTexts().
    return m_header.value(section);
}

Qt::ItemFlags ZWTreeModel::flags(const QModelIndex &index) const
{
    // As a tree widget's items have them.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Without Qt::ItemIsEditable the views open no editor on a cell, although data() answers the
    // edit role.
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled
           | Qt::ItemIsDropEnabled;
}

QStringList ZWTreeModel::mimeTypes() const
{
    return m_mimeTypes;
}

bool ZWTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    // The drop is left to the m_drop callback, with parent ahead of row, and is refused while none
    // is set. The column is ignored, and an invalid parent means a drop outside the rows or
    // between top-level ones.
    return m_drop ? m_drop(data, action, parent, row) : false;
}

Qt::DropActions ZWTreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}
