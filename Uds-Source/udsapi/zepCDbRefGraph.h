// The reference graph of a schema and the reference-path search over it:
// every simple chain of references between two tables, in both directions,
// as a tree of reference ids (the IN query's input).
//
// The graph holds two entries per reference (owner -> target under the
// reference's name, target -> owner under its target name), leaving out
// references within one table and those touching QuickSpell. It is built
// once from the schema's registered references and reused by every search
// made through the same object; it holds the schema's tables, so it must
// not outlive the schema's Clear.
#pragma once

#include "zepCDbLayout.h"
#include "zepCDbRefIDTree.h"
#include "zepCGraphPath.h"
#include "zepCRefGraphNode.h"

#include <cstdint>
#include <map>

class zepCDbRefGraph
{
public:
    // Options bit: never pass through a table that has FlagNoRefSearch
    // (it is still found as the target).
    static constexpr std::uint32_t OptionAvoidFlaggedTables = 0x2;
    // A search stops adding path nodes past this many, which bounds the time
    // and memory a densely linked (or hostile) layout can take.
    static constexpr int MaxPathNodes = 200000;

    explicit zepCDbRefGraph(zepCDbLayout *layout) : m_layout(layout) {}

    // Every path between the two tables, searched from `from` to `to` and
    // from `to` to `from`. true with the tree (a reference for the caller)
    // when either direction found one, or when both ends are the same
    // existing table (a tree with only its root); else false and out null.
    // excluded (may be null) names tables the paths may not enter.
    bool GetRefIDTree(std::int32_t from, std::int32_t to, std::uint32_t options, const zepCUDSObjectTypes *excluded,
                      zepCDbRefIDTree **out);

    // One direction: 1 searched from `from`, 0 from `to`. false when either
    // table is unknown or no path was found.
    bool FindRefPaths(int direction, std::int32_t start, std::int32_t target, std::uint32_t options,
                      const zepCUDSObjectTypes *excluded, zepCDbRefIDTree *tree);

    // Fills the graph from the schema's references (ascending id order).
    void BuildRefGraph();
    const std::multimap<std::int32_t, zepCRefGraphNode> &GetGraph() const { return m_graph; }

private:
    typedef zepCGraphPath<zepCRefGraphNode> Path;
    // Adds the path that ends at the last target reached, as 0 and then the
    // reference ids from the `from` table to the `to` table.
    static void AddPathToTree(int direction, const Path &path, zepCDbRefIDTree *tree);

    zepCUDSObjectPtr<zepCDbLayout> m_layout;
    std::multimap<std::int32_t, zepCRefGraphNode> m_graph;
};
