// The object store's result codes: 0 success, positive success with a
// remark, negative errors from -65536 downwards (their texts: UdsGetErrorText).
// Inside the core and access layers nothing throws; every failure path
// returns its code through UdsTraceError.
#pragma once

// Success and remarks.
constexpr int UDS_OK = 0;
constexpr int UDS_S_NOTHING = 100001;       // nothing found or nothing changed
constexpr int UDS_S_NO_MORE_ROWS = 100002;  // end of a rowset or scan
constexpr int UDS_S_SKIP = 100020;          // a filter rejects the record; the scan goes on
constexpr int UDS_S_SKIP_END = 100021;      // a filter rejects it and no later record can pass
constexpr int UDS_S_NEXT_SEEK = 100022;     // a filter asks for the next seek
constexpr int UDS_S_SINK_CANCEL = 100050;   // a notification sink cancels the operation
constexpr int UDS_S_SINK_51 = 100051;
constexpr int UDS_S_SINK_52 = 100052;
constexpr int UDS_S_SINK_53 = 100053;
constexpr int UDS_S_CMP_EQUAL = 100100;     // record comparer answers
constexpr int UDS_S_CMP_BEFORE = 100101;
constexpr int UDS_S_CMP_AFTER = 100102;
constexpr int UDS_S_SINK_103 = 100103;

// Errors.
constexpr int UDS_E_INVALIDARG = -65536;
constexpr int UDS_E_INTERNAL = -65537;
constexpr int UDS_E_NOTIMPL = -65538;
constexpr int UDS_E_NOTINIT = -65539;
constexpr int UDS_E_NOTFOUND = -65540;
constexpr int UDS_E_NESTED_TRANSACTION = -65541;
constexpr int UDS_E_65542 = -65542;
constexpr int UDS_E_BIND_RECORD = -65543;
constexpr int UDS_E_65544 = -65544;
constexpr int UDS_E_NO_RELATION = -65545;
constexpr int UDS_E_MULTIPLE_FK = -65546;
constexpr int UDS_E_NO_RELATION2 = -65547;
constexpr int UDS_E_REF_INTEGRITY = -65548;
constexpr int UDS_E_REF_OTHER_TABLE = -65549;
constexpr int UDS_E_NO_FIELD = -65550;
constexpr int UDS_E_UNARY_OP = -65551;
constexpr int UDS_E_CAST = -65552;
constexpr int UDS_E_BINARY_OP = -65553;
constexpr int UDS_E_DIVIDE_BY_ZERO = -65554;
constexpr int UDS_E_LAYOUT_NOT_FOUND = -65555;
constexpr int UDS_E_LAYOUT_FORMAT = -65556;
constexpr int UDS_E_NOT_OBJECT = -65557;
constexpr int UDS_E_OQL_STATEMENT = -65558;
constexpr int UDS_E_CATASTROPHIC = -65559;
constexpr int UDS_E_PARAM_TYPE = -65560;
constexpr int UDS_E_PARAM_NOT_FOUND = -65561;
constexpr int UDS_E_PARAM_TYPE2 = -65562;
constexpr int UDS_E_NULL_VALUE = -65563;
constexpr int UDS_E_NO_QS_INDEX = -65564;
constexpr int UDS_E_BIND_SYSTEM = -65565;
constexpr int UDS_E_65566 = -65566;
constexpr int UDS_E_CREATE_SYSTEM = -65567;
constexpr int UDS_E_65568 = -65568;
constexpr int UDS_E_INDEX = -65569;
constexpr int UDS_E_INDEX2 = -65570;
constexpr int UDS_E_NO_FIELD_NAME = -65571;
constexpr int UDS_E_OQL_NO_ENTITY = -65572;
constexpr int UDS_E_CANCELLED = -65573;
constexpr int UDS_E_OUT_OF_RANGE = -65574;
constexpr int UDS_E_NO_STATUS = -65575;
constexpr int UDS_E_REMOTE = -65576;
constexpr int UDS_E_UNBOUND_ENTITY = -65577;   // an entity bound to an absent record
constexpr int UDS_E_VALUE = -65578;
constexpr int UDS_E_RECORD_LIMIT = -65579;
constexpr int UDS_E_CONVERT_DB = -65580;
constexpr int UDS_E_NO_SYSVAR = -65581;
constexpr int UDS_E_65582 = -65582;
constexpr int UDS_E_DUPLICATE_KEY = -65583;
constexpr int UDS_E_COMPARE = -65584;
constexpr int UDS_E_ROWSET_CHANGED = -65585;
constexpr int UDS_E_65586 = -65586;
constexpr int UDS_E_WRITE_DELETED = -65587;    // write of a deleted record
constexpr int UDS_E_PROVIDER_INIT = -65588;
constexpr int UDS_E_NOT_SUPPORTED = -65589;
constexpr int UDS_E_BUFFER_TOO_SMALL = -65590;
constexpr int UDS_E_EXTRACTOR = -65591;
constexpr int UDS_E_DB_REFERENCE = -65592;
constexpr int UDS_E_ALIGNMENT = -65593;
constexpr int UDS_E_DISK_FULL = -65594;
constexpr int UDS_E_NO_CONTEXT = -65595;
constexpr int UDS_E_LAYOUT_UPGRADE = -65596; // an open told to write nothing would have had to

constexpr int UDS_E_FIRST = UDS_E_INVALIDARG;
constexpr int UDS_E_LAST = UDS_E_NO_CONTEXT;

inline bool UdsFailed(int code) { return code < 0; }
inline bool UdsSucceeded(int code) { return code >= 0; }

// The hook every failure path returns its code through, with its source file
// and line; it writes nothing and returns code unchanged.
inline int UdsTraceError(const char *file, int line, int code)
{
    (void)file;
    (void)line;
    return code;
}
#define UDS_TRACE_ERROR(code) UdsTraceError(__FILE__, __LINE__, (code))

// The calling thread's last-error value as a store code: 25 gives 100002,
// 0 gives -65575, 183 -65583, 69000 -65588, -100000 -65594, any other n
// minus its magnitude. Call it on the thread of the failed storage call,
// before anything else can change that value.
int UdaLastErrorToUds();
