// The query whose condition is an OQL statement. The rowset's restriction
// calls Prepare (the statement is parsed once), then, when no pivot chose
// the seek already, GetSeek (an index seek for one comparison of a field
// with a constant, possibly with a second bound that stops the scan), and
// Match for every record the seek delivers. Fields of related records are
// matched through sub-queries over the related rowsets.
//
// Outside values reach a statement only as parameters: callers bind them
// by name in the parameter map before the rowset is opened, never by
// splicing text into the statement.
#pragma once

#include "zepCEntityNodeT.h"
#include "zepCOQLCondition.h"
#include "zepCOQLEvalContext.h"
#include "zepCOQLParseResult.h"
#include "zepCOQLParser.h"
#include "zepCUDSQuery.h"
#include "zepstring_t.h"

#include <cstdint>

class zepCOQLIdxCandidate;

class zepCOQLQuery : public zepCUDSQuery
{
public:
    typedef zepCEntityNodeT<zepstring_t> Entity;

    zepCOQLQuery();
    ~zepCOQLQuery() override;
    static zepCOQLQuery *Create() { return new zepCOQLQuery; }

    // Replaces the statement: the parse result, the bindings and a stop
    // condition of an earlier seek are dropped.
    void SetStatement(const char16_t *text);
    const zepstring_t &GetStatement() const { return m_statement; }
    // No statement, or an empty one: every record passes.
    bool IsEmpty() const { return m_statement.IsNull() || m_statement.GetLength() == 0; }
    // 1 turns on the outer-join rules of Match.
    void SetOuterJoin(int value) { m_outerJoin = value; }
    // The map callers bind the statement's @parameters in, with a reference.
    void GetParameterMap(zepCOQLParameterMap **out) const;

    // Parses unless parsed already; true when parsed.
    bool Parse();
    bool IsParsed() const { return m_parsed; }
    // The last parse's outcome (null before the first), with a reference.
    void GetParseResult(zepCOQLParseResult **out) const { *out = m_parseResult.Copy(); }
    // The stop condition of the seek GetSeek chose last (null when none).
    zepCOQLCondition *GetCondition() const { return m_condition; }

    // A top-level query remembers the table. 0 for an empty or parsed
    // statement; -65558 when it does not parse.
    int Prepare(zepCUDSContext *context, int tableId) override;
    // The index seek for the statement on the prepared table: true with the
    // index (none for an OID seek), the seek kind and the key list, each
    // with a reference. false for a sub-query, before a parse, without a
    // context or schema, or when no comparison has a single-field index.
    bool GetSeek(zepCUDSContext *context, zepCDbIndexLayout **index, int *kind,
                 zepCDbVariantList **keys) override;
    // 0 the record passes, 100020 it does not, 100021 the scan is past the
    // stop condition, or a negative error of the evaluation or of a related
    // rowset.
    int Match(zepCUDSRecord *record) override;

    // The first single-field index of the prepared table on the candidate's
    // field (name compared without case), with a reference and the field's
    // ordinal; false for a sub-query or without context, candidate, schema
    // or such an index.
    bool FindSingleFieldIndex(zepCUDSContext *context, const zepCOQLIdxCandidate *candidate,
                              zepCDbIndexLayout **index, std::int16_t &ordinal) const;

private:
    // A sub-query for the records of one related entity: it shares the
    // evaluation context, parser and parse result of its parent.
    zepCOQLQuery(const zepCOQLQuery &parent, Entity *root);
    void MakeSubQuery(Entity *entity, zepCOQLQuery **out) const;
    // Binds an absent record to the node and to every node below it.
    void UnbindEntities(Entity *entity);
    // Evaluates the tree for the current bindings; the caches are cleared
    // after an evaluation that did not fail.
    int Evaluate(zepBCOQLNode::Value &value);
    // The records of the related entities, child entity by child entity:
    // the code Match returns, or byValue set when the statement's value
    // decides (an outer join judged it with an entity absent, or no entity
    // could be followed).
    int MatchRelated(zepCUDSRecord *record, zepBCOQLNode::Value &value, bool &byValue);

    zepstring_t m_statement;
    bool m_parsed;
    bool m_subQuery;
    std::int32_t m_tableId;
    int m_outerJoin;
    zepCUDSObjectPtr<zepCOQLParser> m_parser;
    zepCUDSObjectPtr<zepCOQLParseResult> m_parseResult;
    zepCUDSObjectPtr<zepCOQLEvalContext> m_context;
    zepCUDSObjectPtr<zepCOQLCondition> m_condition;
    zepCUDSObjectPtr<Entity> m_rootEntity;
};
