// OQL query: parse once, choose the seek, match records and their related
// records.
#include "zepCOQLQuery.h"

#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCOQLIdxCandidate.h"
#include "zepCOQLIndexChoice.h"
#include "zepCUDSContext.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRowset.h"

#include <vector>

// Judges the records of a scan by an OQL statement that is parsed once and may also supply an
// index seek. Match binds the record to the root entity and evaluates the tree. If that does not
// settle the answer, MatchRelated opens the related rowset of a child entity with a sub-query,
// whose Match works the same way one level down. Parent and sub-queries share the evaluation
// context, parser and parse result, so a binding set at one level is seen at the others.
zepCOQLQuery::zepCOQLQuery()
    : m_parsed(false), m_subQuery(false), m_tableId(0), m_outerJoin(0), m_parser(new zepCOQLParser),
      m_context(new zepCOQLEvalContext)
{
}

// m_tableId stays 0 and m_condition empty, because choosing a seek is left to the top-level query.
// Sharing the context lets the sub-query see the records its parents have bound.
zepCOQLQuery::zepCOQLQuery(const zepCOQLQuery &parent, Entity *root)
    : m_statement(parent.m_statement), m_parsed(parent.m_parsed), m_subQuery(true), m_tableId(0),
      m_outerJoin(parent.m_outerJoin), m_parser(parent.m_parser), m_parseResult(parent.m_parseResult),
      m_context(parent.m_context), m_rootEntity(root)
{
}

zepCOQLQuery::~zepCOQLQuery()
{
    // Records bound while matching would otherwise live as long as the
    // shared context; only the top-level query owns them.
    if (!m_subQuery && m_context)
        m_context->ClearBindings();
}

void zepCOQLQuery::SetStatement(const char16_t *text)
{
    m_statement = text;
    m_parseResult.Release();
    m_rootEntity.Release();
    m_parsed = false;
    // The entities of the old statement go with its parse result; a stop
    // condition on one of its fields would still cut later scans short.
    m_context->ClearBindings();
    m_condition.Release();
}

void zepCOQLQuery::GetParameterMap(zepCOQLParameterMap **out) const
{
    m_context->GetParameterMap(out);
}

bool zepCOQLQuery::Parse()
{
    if (m_parsed)
        return true;
    m_parseResult.Release();
    m_rootEntity.Release();
    zepCUDSObjectPtr<zepCOQLParseResult> result;
    m_parsed = m_parser->Parse(m_statement.c_str(), &result);
    // Kept after a failed parse too, so GetParseResult can hand out the outcome. The root entity
    // is set only on success, and m_parsed stays false, so a later call parses again.
    m_parseResult = result;
    if (m_parsed && result->entities)
        m_rootEntity = result->entities->Root();
    return m_parsed;
}

int zepCOQLQuery::Prepare(zepCUDSContext *, int tableId)
{
    // A sub-query is prepared for a related rowset and leaves table and condition alone.
    if (!m_subQuery) {
        m_tableId = tableId;
        // The stop condition belongs to the seek chosen for this scan: a
        // scan whose seek a pivot gives never asks GetSeek, so an older
        // condition must not survive into it.
        m_condition.Release();
    }
    if (IsEmpty() || m_parsed)
        return 0;
    if (!Parse())
        return UDS_TRACE_ERROR(UDS_E_OQL_STATEMENT);
    return 0;
}

bool zepCOQLQuery::FindSingleFieldIndex(zepCUDSContext *context, const zepCOQLIdxCandidate *candidate,
                                        zepCDbIndexLayout **index, std::int16_t &ordinal) const
{
    if (m_subQuery || !context || !candidate)
        return false;
    zepCUDSObjectPtr<zepCDbLayout> layout;
    if (!context->GetLayout(&layout) || !layout)
        return false;
    return zepCOQLIndexChoice::FindSingleFieldIndex(layout, m_tableId, candidate, index, ordinal);
}

bool zepCOQLQuery::GetSeek(zepCUDSContext *context, zepCDbIndexLayout **index, int *kind, zepCDbVariantList **keys)
{
    if (!m_parsed || m_subQuery || !context || !m_parseResult || !m_parseResult->tree)
        return false;
    std::vector<zepCUDSObjectPtr<zepCOQLIdxCandidate>> candidates;
    m_parseResult->tree->CollectIdxCandidates(candidates);
    zepCUDSObjectPtr<zepCDbLayout> layout;
    if (!context->GetLayout(&layout) || !layout)
        return false;
    zepCUDSObjectPtr<zepCDbIndexLayout> chosen;
    zepCUDSObjectPtr<zepCDbVariantList> list;
    int chosenKind = 0;
    // Choose puts the second bound of a range straight into m_condition, where Match finds it. The
    // other results go through locals, so the caller's outputs change only on success.
    if (!zepCOQLIndexChoice::Choose(layout, m_tableId, candidates, &chosen, chosenKind, &list, m_condition))
        return false;
    *index = chosen.Detach();
    *kind = chosenKind;
    *keys = list.Detach();
    return true;
}

void zepCOQLQuery::MakeSubQuery(Entity *entity, zepCOQLQuery **out) const
{
    zepCUDSObjectPtr<zepCOQLQuery> sub(new zepCOQLQuery(*this, entity));
    *out = sub.Detach();
}

void zepCOQLQuery::UnbindEntities(Entity *entity)
{
    if (!entity)
        return;
    // Walks the whole subtree, since an entity below an absent one has no record either. Without
    // this, its fields would meet a missing or outdated binding instead of an absent record.
    std::vector<Entity *> stack{entity};
    while (!stack.empty()) {
        Entity *node = stack.back();
        stack.pop_back();
        m_context->SetBinding(node, nullptr);
        for (int i = node->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(node->EntityChildAt(i));
    }
}

// Needs a parse result with a tree; neither is checked here.
int zepCOQLQuery::Evaluate(zepBCOQLNode::Value &value)
{
    const int r = m_parseResult->tree->Evaluate(value, m_context);
    // Clearing keeps values cached under these bindings out of the next evaluation.
    if (r >= 0)
        m_parseResult->tree->ClearCache();
    return r;
}

int zepCOQLQuery::MatchRelated(zepCUDSRecord *record, zepBCOQLNode::Value &value, bool &byValue)
{
    byValue = false;
    if (!m_rootEntity || m_rootEntity->GetChildCount() == 0)
        return UDS_TRACE_ERROR(UDS_E_OQL_NO_ENTITY);
    for (int i = 0; i < m_rootEntity->GetChildCount(); ++i) {
        Entity *child = m_rootEntity->EntityChildAt(i);
        zepCUDSObjectPtr<zepCUDSRecord> bound;
        if (m_context->GetBinding(child, &bound) && !bound)
            continue; // an outer join found no record there already
        zepCUDSObjectPtr<zepCOQLQuery> sub;
        MakeSubQuery(child, &sub);
        zepCUDSObjectPtr<zepCUDSRowset> related;
        int r = record->GetRelatedByName(child->GetKey().c_str(), sub, &related);
        if (r < 0)
            return r;
        if (!related)
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        // MoveFirst stops at the first related record the sub-query accepts, so one is enough and
        // the rest are not visited.
        const int m = related->MoveFirst();
        related->DetachCached();
        if (m == UDS_S_NO_MORE_ROWS) {
            // Without an outer join, a child that has no matching record rules out the parent
            // record.
            if (m_outerJoin != 1)
                return UDS_S_SKIP;
            // No related record: the statement is judged with the entity
            // absent.
            UnbindEntities(child);
            // Judges the statement again with this child absent. 0 means the value now decides; a
            // positive code means other entities are still needed, so the loop goes on to the next
            // child, whose sub-query sees this one as absent through the shared context.
            r = Evaluate(value);
            if (r < 0)
                return r;
            if (r == 0) {
                byValue = true;
                return 0;
            }
            continue;
        }
        // The sub-query found no entity to follow from this child, so the next child gets its
        // turn.
        if (m == UDS_E_OQL_NO_ENTITY)
            continue;
        // 0: a related record passed the sub-query, so this record passes.
        return m;
    }
    // No child settled the answer. A sub-query reports UDS_E_OQL_NO_ENTITY, which the parent's
    // loop above takes as a cue to try its next child; the top level has no further child to try
    // and reports a hard error.
    if (m_outerJoin == 1)
        return UDS_TRACE_ERROR(m_subQuery ? UDS_E_OQL_NO_ENTITY : UDS_E_CATASTROPHIC);
    // Without an outer join, the value from Match's own evaluation decides.
    byValue = true;
    return 0;
}

int zepCOQLQuery::Match(zepCUDSRecord *record)
{
    if (IsEmpty())
        return 0;
    if (!record)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    // A query matched without a Prepare parses here.
    if (!m_parsed && !Parse())
        return UDS_TRACE_ERROR(UDS_E_OQL_STATEMENT);
    // Only the top level clears; a sub-query doing so would drop its parents' bindings from the
    // shared context.
    if (!m_subQuery)
        m_context->ClearBindings();
    // Tested before the tree is evaluated, so a record past the bound ends the scan without
    // further work.
    if (m_condition) {
        const int r = m_condition->Check(record);
        if (r != 0)
            return r;
    }
    m_context->SetBinding(m_rootEntity, record);
    zepBCOQLNode::Value value;
    const int r = m_parseResult->tree->Evaluate(value, m_context);
    // The statement read a field of an absent record; under an outer join the record is skipped
    // instead of failing the scan.
    if (r == UDS_E_UNBOUND_ENTITY && m_outerJoin == 1)
        return UDS_S_SKIP;
    if (r < 0)
        return r;
    m_parseResult->tree->ClearCache();
    // The root record alone did not settle the statement. Unless byValue is set, the related
    // records' code is the answer; otherwise value is judged below.
    if (r == UDS_S_NOTHING) {
        bool byValue = false;
        const int related = MatchRelated(record, value, byValue);
        if (!byValue)
            return related;
    }
    // A value that cannot be converted to an integer counts as no match, just like 0.
    if (!value.ChangeType(UDS_VT_INT) || value.GetValue<int>() == 0)
        return UDS_S_SKIP;
    return 0;
}
