// libFuzzer target for the OQL parser: arbitrary UTF-16 statements must
// parse or fail with a position inside the text, never crash, leak or
// overflow the stack; a parsed tree must also evaluate, clear and give its
// index candidates cleanly.
//
// Build and run (a few minutes finds nothing; the corpus folder is kept
// between runs):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_oqlParser
//   mkdir -p build/fuzz/corpus-oql
//   build/fuzz/tests/fuzz/fuzz_oqlParser build/fuzz/corpus-oql tests/fuzz/oql/seeds \
//       -max_total_time=300 -max_len=4096 -rss_limit_mb=1024
#include "UdsResult.h"
#include "zepBCOQLEvalContext.h"
#include "zepCOQLIdxCandidate.h"
#include "zepCOQLParameterMap.h"
#include "zepCOQLParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Every field has the value 3 on the record under test; relations named
// with a capital letter are bound to an absent record, the others are not
// bound yet; every parameter has one value.
class Context : public zepBCOQLEvalContext
{
public:
    int GetFieldValue(zepCEntityNodeT<zepstring_t> *entity, const zepstring_t &, zepCStdVariantT<zepCEdbVarData> &out) override
    {
        if (!entity->GetKey().IsNull()) {
            const char16_t first = entity->GetKey().GetLength() ? entity->GetKey()[0] : u'a';
            return (first >= u'A' && first <= u'Z') ? UDS_E_UNBOUND_ENTITY : UDS_E_OQL_NO_ENTITY;
        }
        out = 3;
        return 0;
    }
    bool GetParameter(const zepstring_t &, zepCOQLParameter **out) override
    {
        zepCUDSObjectPtr<zepCOQLParameter> p = zepCOQLParameter::Create();
        p->Add(zepCStdVariantT<zepCEdbVarData>(u"7"));
        *out = p.Detach();
        return true;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Bytes as UTF-16 units; NUL ends the statement as in the store.
    std::u16string text(size / 2, u'\0');
    std::memcpy(&text[0], data, text.size() * 2);
    // Also read the input as 8-bit text widened, which reaches the grammar's
    // ASCII tokens far more often.
    std::u16string ascii(data, data + size);

    for (const std::u16string *t : {&text, &ascii}) {
        zepCUDSObjectPtr<zepCOQLParser> parser = new zepCOQLParser;
        zepCUDSObjectPtr<zepCOQLParseResult> result;
        const bool ok = parser->Parse(t->c_str(), &result);
        if (!result)
            abort();
        const size_t len = std::char_traits<char16_t>::length(t->c_str());
        if (!ok) {
            if (!result->error || result->tree || result->error->GetPosition() < 0 ||
                size_t(result->error->GetPosition()) > len)
                abort();
            continue;
        }
        if (result->error || !result->tree || !result->entities || !result->tree->Root()->CheckRefCounts(true))
            abort();
        zepCUDSObjectPtr<Context> ctx = new Context;
        zepCStdVariantT<zepCEdbVarData> value;
        result->tree->Evaluate(value, ctx);
        result->tree->MayMatch();
        std::vector<zepCUDSObjectPtr<zepCOQLIdxCandidate>> candidates;
        if (result->tree->CollectIdxCandidates(candidates) != int(candidates.size()))
            abort();
        result->tree->ClearCache();
        result->tree->Evaluate(value, ctx);
    }
    return 0;
}
