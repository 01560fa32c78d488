// Breadth-first enumeration of simple reference paths between two tables.
#include "zepCDbRefGraph.h"

#include "zepCDbRefLayout.h"

#include <vector>

// Turns the schema's references into a two-way graph and walks it breadth first between two
// tables. GetRefIDTree runs FindRefPaths once from each end and gathers both results in one tree,
// where AddPathToTree puts the chains of both runs in the same order. The graph is built by the
// first search that finds it empty and then kept, so references registered later are not seen
// until BuildRefGraph runs again.
void zepCDbRefGraph::BuildRefGraph()
{
    m_graph.clear();
    if (!m_layout)
        return;
    for (const auto &entry : m_layout->GetRefs()) {
        zepCDbRefLayout *ref = entry.second;
        zepCDbTableLayout *owner = ref ? ref->GetTable() : nullptr;
        zepCDbTableLayout *target = ref ? ref->GetTargetTable() : nullptr;
        if (!owner || !target)
            continue;
        const std::int32_t o = owner->GetId(), g = target->GetId();
        if (o == g || o == zepCDbLayout::QuickSpellTableId || g == zepCDbLayout::QuickSpellTableId)
            continue;
        // Each entry is keyed by the table being left and carries the table arrived at. Reference
        // 5 from table 10 to table 1000 gives 10 -> 1000 and 1000 -> 10, both with id 5 and the
        // same object types.
        m_graph.emplace(o, zepCRefGraphNode(ref->GetName(), g, ref->GetId(), ref->GetObjectTypes(), target));
        m_graph.emplace(g, zepCRefGraphNode(ref->GetTargetName(), o, ref->GetId(), ref->GetObjectTypes(), owner));
    }
}

bool zepCDbRefGraph::GetRefIDTree(std::int32_t from, std::int32_t to, std::uint32_t options,
                                  const zepCUDSObjectTypes *excluded, zepCDbRefIDTree **out)
{
    zepCUDSObjectPtr<zepCDbRefIDTree> tree = new zepCDbRefIDTree;
    const bool found1 = FindRefPaths(1, from, to, options, excluded, tree);
    const bool found2 = FindRefPaths(0, to, from, options, excluded, tree);
    if (!found1 && !found2) {
        *out = nullptr;
        return false;
    }
    *out = tree.Detach();
    return true;
}

bool zepCDbRefGraph::FindRefPaths(int direction, std::int32_t start, std::int32_t target, std::uint32_t options,
                                  const zepCUDSObjectTypes *excluded, zepCDbRefIDTree *tree)
{
    if (!m_layout)
        return false;
    zepCDbTableLayout *startTable = m_layout->GetTable(start);
    zepCDbTableLayout *targetTable = m_layout->GetTable(target);
    if (!startTable || !targetTable)
        return false;

    Path path;
    path.SetTarget(zepCRefGraphNode(zepstring_t(), target, 0, nullptr, targetTable));
    if (path.Add(zepCRefGraphNode(zepstring_t(), start, 0, nullptr, startTable)))
        return true; // start is the target: nothing to add to the tree

    if (m_graph.empty())
        BuildRefGraph();

    std::int32_t currentTable = start;
    // A walk that starts at Root has no set yet, so it follows no reference; paths with Root at
    // one end come from the run that starts at the other end.
    const zepCUDSObjectTypes *currentSet = nullptr;
    bool found = false;
    std::vector<const zepCRefGraphNode *> candidates;
    for (;;) {
        candidates.clear();
        bool reached = false;
        const auto range = m_graph.equal_range(currentTable);
        for (auto it = range.first; it != range.second; ++it) {
            const zepCRefGraphNode &entry = it->second;
            const std::int32_t n = entry.TableId;
            // From Root only along references whose object types name n.
            if (currentTable == zepCDbLayout::RootTableId && !(currentSet && currentSet->Contains(n)))
                continue;
            if (excluded && excluded->Contains(n))
                continue;
            if (n != target) {
                if ((options & OptionAvoidFlaggedTables) && entry.Table &&
                    (entry.Table->GetFlags() & zepCDbTableLayout::FlagNoRefSearch))
                    continue;
                // Held back until the whole range is checked, because a direct link to the target
                // may still follow and make them unnecessary. The pointers stay valid since the
                // search does not change the graph while it walks.
                candidates.push_back(&entry);
            } else if (path.Add(entry)) {
                found = true;
                AddPathToTree(direction, path, tree);
                reached = true;
                break;
            }
        }
        // A table that reaches the target directly is not expanded further.
        if (!reached) {
            for (const zepCRefGraphNode *c : candidates) {
                // Paths already added to the tree are kept, so a search cut off here can still
                // return true.
                if (path.GetNodeCount() >= MaxPathNodes)
                    return found;
                path.Add(*c);
            }
        }
        path.Advance();
        if (path.IsDone())
            break;
        currentTable = path.Current()->value.TableId;
        // These are the object types of the reference just followed into this table. If it led
        // into Root and names only 1000, the walk leaves Root for 1000 and not for 1001.
        currentSet = path.Current()->value.ObjectTypes;
    }
    return found;
}

void zepCDbRefGraph::AddPathToTree(int direction, const Path &path, zepCDbRefIDTree *tree)
{
    // The path's reference ids from its target node up to its start node.
    std::vector<std::int32_t> upward;
    for (auto it = path.Begin(); !it.AtEnd(); ++it)
        upward.push_back((*it).RefId);
    std::vector<std::int32_t> ids;
    // For a chain over reference 7 and then 9, direction 1 collects 9, 7, 0 and reverses it;
    // direction 0 collects 7, 9, 0 and moves the 0 to the front. Both give 0, 7, 9, so equal
    // chains share their nodes.
    if (direction == 1) {
        ids.assign(upward.rbegin(), upward.rend()); // the start node's 0 first
    } else {
        ids.push_back(0);
        ids.insert(ids.end(), upward.begin(), upward.end() - 1); // without the start node's
    }
    tree->AddPath(ids);
}
