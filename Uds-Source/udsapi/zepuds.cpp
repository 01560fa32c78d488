// Error texts are kept byte for byte as the store has always reported them,
// spelling included: callers and logs compare them.
#include "zepuds.h"

#include "UdsResult.h"
#include "zepCEdbDatabase.h"
#include "zepCDbLayout.h"
#include "zepCUDSContext.h"
#include "zepCUDSInQuery.h"
#include "zepCUDSInQueryCache.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRowset.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSTraceFile.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
// Pairs a result code with its text. The texts are string constants, so pointers to them stay
// valid for the whole run and are not to be freed.
struct ErrorText
{
    int code;
    const char *text;
};

// Shared by codes -65545 and -65547, so the two report identical text.
const char noRelation[] =
    "No relationship between records was found. This can be caused by using an incorrect version of DB layout or "
    "an old version of zepudsdb library";
// Shared by -65560 and -65562; badIndex below serves -65569 and -65570 in the same way.
const char paramType[] = "Parameter is of invalid type or has multiple values";
const char badIndex[] = "Index is not found or is invalid";

// Searched from the top by code, so the order does not matter, but a second entry for a code would
// never be found. The numbering has gaps: -65542 and -65544, for example, have no entry and so no
// text.
const ErrorText errorTexts[] = {
    {-65536, "Invalid argument"},
    {-65537, "Internal error occurred"},
    {-65538, "Method or function is not implemented yet"},
    {-65539, "No initialization was done"},
    {-65540, "Not found"},
    {-65541, "Nested transactions are not allowed"},
    {-65543, "UDS core was unable to bind DB table record to an object"},
    {-65545, noRelation},
    {-65546, "Relationship was found but references multiple foreign key fields. This can be caused by using an "
             "incorrect version of DB layout or an incorrect version of zepudsdb library"},
    {-65547, noRelation},
    {-65548, "Reference integrity violation ocurred. You are trying to delete records that refers some records in the "
             "foreign key table and cascade deletion option was not defined in DB schema. You should first delete the "
             "records in the foreign key table"},
    {-65549, "The reference with id specified in zepudsdb library refers to a different table. This can be caused by "
             "using an incorrect version of DB layout or an incorrect version of zepudsdb library"},
    {-65550, "The table doesn't contain field with specified ordinal"},
    {-65551, "The unary operation specified in your OQL statement couldn't be applied to an object. You are probably "
             "trying to apply this operation to a column that contains NULL values"},
    {-65552, "The value could not be casted to perform requested bunary operation. Rewise your OQL statement"},
    {-65553, "The binary operation specified in your OQL statement couldn't be applied to an object. You are probably "
             "trying to apply this operation to a column that contains NULL values"},
    {-65554, "OQL processor was forced to execute divide by zero operation"},
    {-65555, "DB layout file has not been found"},
    {-65556, "DB Layout file is of invalid format"},
    {-65557, "You've tried to execute operation on something that is not an object"},
    {-65558, "Invalid OQL statement"},
    {-65559, "Catastrophic failure"},
    {-65560, paramType},
    {-65561, "OQL parameter was not found"},
    {-65562, paramType},
    {-65563, "The value of a column is NULL"},
    {-65564, "No index exists on QuickSpell table. Contact the developers"},
    {-65565, "Bind operation is forbidden for system tables"},
    {-65567, "You cannot create system objects"},
    {-65569, badIndex},
    {-65570, badIndex},
    {-65571, "No field with specified name was found"},
    {-65572, "Internal OQL processing error (no entity)"},
    {-65573, "The operation was cancelled"},
    {-65574, "Index is out of range"},
    {-65575, "Some external component returned an error but has not correctly set the error status. This could be a "
             "result of UDS remoting failure"},
    {-65576, "Remote connection failed"},
    {-65578, "Error in value"},
    {-65579, "Vendor defined record limit has been reached"},
    {-65580, "UDS failed to convert a database to a new version. This could be caused by column type change"},
    {-65581, "The requested system variable is undefined"},
    {-65583, "You've tried to insert duplicate value to a unique key field"},
    {-65584, "Record comparison operation failed while query execution. Comparing fields may not exist or have "
             "invalid type."},
    {-65585, "The rowset has been changed."},
    {-65588, "Framework failed to initialize pluggable storage provider."},
    {-65589, "This feature is not supported. Some UDS features are only supported by pluggable storage providers."},
    {-65590, "Provided buffer is too small for requested operation."},
    {-65591, "Extractor failed to fetch records."},
    {-65592, "Invalid use of DB reference"},
    {-65593, "The caller provided memory buffer is not properly aligned"},
    {-65594, "There is not enough space left on device"},
    {-65595, "You need to call zepCUdsContext::CreateObject() first"},
};

// Appends zero-terminated UTF-16 text to out as UTF-8; null is written as "(null)".
void appendUtf8(std::string &out, const char16_t *text)
{
    if (!text) {
        out += "(null)";
        return;
    }
    for (const char16_t *p = text; *p; ++p) {
        char32_t c = *p;
        // Reading p[1] stays in bounds because *p is not the terminator. A high surrogate at the
        // very end sees the 0, fails the test and is encoded on its own as three bytes.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // Joins the two halves: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            // Skips the low half, which would otherwise be encoded a second time.
            ++p;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // Two bytes: U+00E9 becomes C3 A9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes: U+20AC becomes E2 82 AC.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            // Four bytes, reached only through a joined pair: U+1F600 becomes F0 9F 98 80.
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
}
} // namespace

const char *UdsErrorTextOf(int code)
{
    for (const ErrorText &e : errorTexts) {
        if (e.code == code)
            return e.text;
    }
    return nullptr;
}

bool UdsFillErrorText(int code, zepstring_t &text)
{
    const char *found = UdsErrorTextOf(code);
    if (!found)
        return false;
    text.AssignNarrow(found);
    return true;
}

bool UdsGetErrorText(int code, zepstring_t &text)
{
    // Clearing first keeps a text from an earlier call from surviving when the code is unknown.
    text = u"";
    return UdsFillErrorText(code, text);
}

// Builds the whole output in memory as UTF-8 and writes it in one call. The arguments must match
// the format in number and type, since va_arg cannot check them. No line end is added.
void UdsTrace(const char16_t *format, ...)
{
    std::FILE *file = zepCUDSTraceFile::Instance().GetFile();
    // Leaves before va_start, so this path needs no va_end and a closed file costs no formatting.
    if (!file || !format)
        return;
    std::string line;
    va_list args;
    va_start(args, format);
    for (const char16_t *p = format; *p; ++p) {
        if (*p != u'%') {
            // appendUtf8 expects terminated text, so the single unit gets its own 0.
            const char16_t one[2] = {*p, 0};
            appendUtf8(line, one);
            continue;
        }
        ++p;
        // The h and l prefixes matter only to %s and %S. Before a number they are skipped: %ld
        // still reads an int, so an int must be passed.
        bool narrow = false, wide = false;
        if (*p == u'h') {
            narrow = true;
            ++p;
        } else if (*p == u'l') {
            wide = true;
            ++p;
        }
        // Ample for one number: the longest 32-bit value, -2147483648, takes 11 characters and the
        // terminator.
        char number[32];
        switch (*p) {
        case u'd':
        case u'i':
            std::snprintf(number, sizeof number, "%d", va_arg(args, int));
            line += number;
            break;
        case u'u':
            std::snprintf(number, sizeof number, "%u", va_arg(args, unsigned));
            line += number;
            break;
        case u'x':
        case u'X':
            std::snprintf(number, sizeof number, *p == u'x' ? "%x" : "%X", va_arg(args, unsigned));
            line += number;
            break;
        case u'c': {
            // A character passed through "..." is promoted to int, so it has to be read as int and
            // narrowed again.
            const char16_t one[2] = {char16_t(va_arg(args, int)), 0};
            appendUtf8(line, one);
            break;
        }
        case u's':
            // %s takes UTF-16 text unless h is given; %S below is the mirror image, taking 8-bit
            // text unless l is given.
            if (narrow) {
                const char *s = va_arg(args, const char *);
                line += s ? s : "(null)";
            } else {
                appendUtf8(line, va_arg(args, const char16_t *));
            }
            break;
        case u'S':
            if (wide) {
                appendUtf8(line, va_arg(args, const char16_t *));
            } else {
                const char *s = va_arg(args, const char *);
                line += s ? s : "(null)";
            }
            break;
        case u'%':
            line += '%';
            break;
        case 0:
            // Steps back so that the loop's own ++p lands on the terminator and ends the loop;
            // without it the scan would run past the end of the format. The '%' itself is not
            // written.
            --p; // a lone '%' at the end
            break;
        default:
            // An unknown conversion is written out and takes no argument. A prefix before it is
            // lost: %lq appears as %q.
            line += '%';
            appendUtf8(line, std::u16string(1, *p).c_str());
            break;
        }
    }
    va_end(args);
    std::fputs(line.c_str(), file);
    // Pushes the text out of the stdio buffer at once, so it is not lost there if the process ends
    // abruptly.
    std::fflush(file);
}

int UdsOpenContext(zepCUDSOpenParams *params, zepCUDSContext **out)
{
    // The store's contexts open their databases on the storage engine unless
    // a caller installed another maker first.
    if (!zepCUDSContext::GetDatabaseMaker())
        zepCUDSContext::SetDatabaseMaker(&zepCEdbDatabase::Make);
    // Holds the context while it is opened, so the failure path needs no cleanup of its own.
    // Detach gives the reference up to the caller; with a null out the context goes away on return
    // even after success.
    zepCUDSObjectPtr<zepCUDSContext> context(new zepCUDSContext);
    const int r = context->Open(params);
    if (r == 0 && out)
        *out = context.Detach();
    return r;
}

// Gets an IN query, as a copy of a cached one or new, fills it with the OIDs of table tableId,
// prepares it if new and matches the record against it. The context and layout come first because
// the layout is part of the cache key.
int UdsIsRecordRelated(zepCUDSRecord *record, int tableId, bool mode)
{
    if (!record)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCUDSObjectPtr<zepCUDSContext> context;
    if (!record->GetContext(&context) || !context)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCDbLayout> layout;
    if (!context->GetLayout(&layout) || !layout)
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);

    zepCUDSObjectPtr<zepCUDSInQuery> query;
    const int queryMode = zepCUDSInQuery::ModeOf(mode);
    zepCUDSInQueryCache &cache = zepCUDSInQueryCache::Instance();
    zepCUDSObjectPtr<zepCUDSInQuery> cached;
    // The key is directional: the record's table and tableId fill separate places, so swapping the
    // two tables asks for a different entry.
    const bool found = cache.FindCachedInQuery(layout, queryMode, record->GetTableId(), tableId, &cached);
    // The cached query keeps its tree; this call's OIDs go into a copy of
    // its own, so two callers never refill one list.
    if (found)
        cached->CopyPrepared(&query);
    else
        query = zepCUDSInQuery::Create(mode);

    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    int r = context->OpenRowset(tableId, &rowset);
    if (r < 0)
        return r;
    // A result of 0 or above does not prove that a rowset was delivered, so the pointer is tested
    // as well.
    if (!rowset)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    r = query->AddRowsetOids(rowset);
    // Any result but 0 ends the call here, positive ones included. An empty table therefore
    // returns before Prepare and puts nothing in the cache.
    if (r != 0)
        return r;
    // A copy made by CopyPrepared skips this step; only a new query has to be prepared, after its
    // OIDs were added.
    if (!found) {
        r = query->Prepare(context, record->GetTableId());
        if (r < 0)
            return r;
    }
    r = query->Match(record);
    if (r < 0)
        return r;
    // Reached only when preparation and match gave no error, so a failed query is never cached. A
    // record that merely did not match still leaves its query for the next call.
    if (!found)
        cache.CacheInQuery(layout, queryMode, record->GetTableId(), tableId, query);
    // Match's 0 is passed on, and whatever positive value it returns becomes the single answer
    // UDS_S_NOTHING.
    return r == 0 ? 0 : UDS_S_NOTHING;
}
