// ZWCtrlMgr: the device address book through the manager's facade instance,
// the geocoder (reverse for device entries, forward for validation) and the
// two reachability probes. Every facade call is wrapped: what it throws is
// logged and becomes a failure result.
#include "ZWCtrlMgr.h"

#include "AddressGeoCodeInfoXML.h"
#include "GeoConverAddressXML.h"
#include "WriteLog.h"
#include "ZWDBProxy.h"
#include "zepAddressBook.h"
#include "zepAddressRecord.h"
#include "zepLib2.h"
#include "zwFreeMemory.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMutexLocker>

namespace {

// The web client's code for a request that got no answer in time.
constexpr int kCodeTimeout = 0x1000;

// The returned array is a temporary that lives until the end of the full expression, so
// constData() on it is valid inside a WriteLog call but must not be kept in a pointer beyond it.
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Selects the log texts, the logged fields and the facade call in writeEntry.
enum class Write { Insert, Update };

// An empty text, never a null one: a null QString is bound as SQL NULL.
void fillNullTexts(zepAddressRecord &r)
{
    // The loop runs over pointers to the members, so the record itself is changed. A text field
    // added to the record needs a place in this list if it is to be bound as an empty text.
    for (QString *text : {&r.name, &r.uid, &r.address1, &r.address2, &r.city, &r.state, &r.zip, &r.phone}) {
        if (text->isNull())
            *text = QStringLiteral("");
    }
}

} // namespace

// 0 stands for "not known": no facade, or a facade that threw. writeEntry and SyncUnit::write rely
// on this and ask again when they hold a 0. The path the facade fills in is dropped.
int ZWCtrlMgr::addressBookKind()
{
    QString path;
    try {
        return pLib ? pLib->determineAddressBookName(path) : 0;
    } catch (...) {
        return 0;
    }
}

// Gives the record as a book of this kind would hold it, with null texts made empty as
// readAddressBook does, so that both can be compared field by field. The argument is not changed.
zepAddressRecord ZWCtrlMgr::storedForm(const zepAddressRecord &record, int kind) const
{
    zepAddressBook book;
    zepAddressRecord out = book.storedForm(record, kind);
    fillNullTexts(out);
    return out;
}

// Entries are appended to list, and what the caller already had in it is neither converted nor
// looked up. A false result does not mean an empty list: when a lookup ends the run early, the
// entries read so far stay in it, and those after the failing one are still unconverted.
bool ZWCtrlMgr::readAddressBook(QList<zepAddressRecord *> &list, bool *serverBusy, bool needCheckCity,
                                QList<zepAddressRecord> *asRead, int *kindOut)
{
    WriteLog(1, "[readAddressBook]******readAddressBook*********");
    if (needCheckCity)
        WriteLog(1, "[readAddressBook]******NeedCheckCity*********");

    bool read = false;
    // Marks where this read's entries begin. Converting an older entry again would apply the time
    // scale change to it twice.
    const qsizetype first = list.size();
    int kind = 0;
    try {
        kind = addressBookKind();
        read = pLib && pLib->readAddressBook(list);
    } catch (...) {
        WriteLog(1, "[readAddressBook]*******ruk dll read addressbook faile*********");
        return false;
    }
    // The kind is handed out even when the read failed, but not when the facade threw; the
    // caller's variable then keeps its old value.
    if (kindOut)
        *kindOut = kind;
    if (!read) {
        WriteLog(1, "[readAddressBook]*******faile*********");
        return false;
    }

    WriteLog(1, "[readAddressBook]******readAddressBook success*********");
    WriteLog(1, "[readAddressBook]*******total size = *********%d", int(list.size()));
    // Grown in one go: a large book's copy would otherwise be held twice
    // while the list moves.
    if (asRead)
        asRead->reserve(asRead->size() + list.size() - first);
    for (qsizetype i = first; i < list.size(); ++i) {
        // Null entries stay in list but are not copied to asRead, so an index in one need not
        // match the index in the other.
        zepAddressRecord *entry = list.at(i);
        if (!entry)
            continue;
        // One scale for both kinds: a device-database entry carries the
        // local wall-clock time of its write.
        entry->timestamp = zepAddressBook::libraryStamp(entry->timestamp, kind);
        // Done before the copy below, so both the entry and its copy in asRead are free of null
        // texts.
        fillNullTexts(*entry);
        // The copy is taken after the time stamp conversion and before the address lookup. asRead
        // thus shows what the device holds, while list may carry a state, city and street that
        // came from the geocoder.
        if (asRead)
            asRead->append(*entry);
        if (WriteLogWrites(1)) {
            WriteLog(1, "[readAddressBook]--name=%s ", utf8(entry->name).constData());
            WriteLog(1, "[readAddressBook]--state=%s ", utf8(entry->state).constData());
        }
        // The state, not the city, tells whether the entry came without an
        // address.
        if (!needCheckCity || !entry->state.isEmpty())
            continue;
        WriteLog(1, "[readAddressBook]******The poi %s no city must get the city first*********",
                 utf8(entry->name).constData());
        GeoConverAddressInfo match;
        // match is filled only on success, so the entry keeps its own fields when the lookup
        // fails. Such a failure alone does not stop the loop; the entry simply goes on without an
        // address.
        if (GetReverseGeoCode(entry->latitude, entry->longitude, &match)) {
            entry->state = match.State;
            entry->city = match.City;
            entry->address1 = match.Street;
            // The geocoder's fields may be null texts, and they have just replaced fields that
            // were already filled, so the step is repeated.
            fillNullTexts(*entry);
            WriteLog(1, "[readAddressBook]--state=%s after use reverse the lat/lon", utf8(entry->state).constData());
        } else if (serverBusy && *serverBusy) {
            WriteLog(1, "[readAddressBook]*******server busy when call Reverse GEO code*********");
            return false;
        }
    }
    return true;
}

// Turns a position into the first address of the service's reply. out is written only when true is
// returned; a reply that cannot be parsed or lists no address counts as a failure.
bool ZWCtrlMgr::GetReverseGeoCode(double latitude, double longitude, GeoConverAddressInfo *out)
{
    WriteLog(1, "[GetReverseGeoCode]******latitude=%f, longitude= %f*********", latitude, longitude);
    if (!pLib || !out)
        return false;

    QString reply;
    try {
        // The reply document is the facade's until its next request.
        QMutexLocker lock(&m_geoLock);
        // GetAddressGeoCode takes the same lock, because both requests leave their reply in
        // m_ReplyDocument. The text is copied out while the lock is held, and the parsing below
        // works on that copy, so a slow parse does not hold up the other request.
        if (!pLib->wsGetReverseGeoCode(latitude, longitude, reply))
            return false;
        reply = pLib->m_ReplyDocument;
    } catch (...) {
        WriteLog(1, "[GetReverseGeoCode]*******ruk dll GetReverseGeoCode fail********");
        return false;
    }

    WriteLog(1, "[GetReverseGeoCode]----true xmlreturn: %s", utf8(reply).constData());
    GeoConverAddressXML reader;
    if (!reader.Open(reply) || reader.InfoList.isEmpty()) {
        WriteLog(1, "[GetReverseGeoCode]******wsGetReverseGeoCode return true but the lat/lon can not find "
                    "address*********");
        return false;
    }
    *out = reader.InfoList.first();
    return true;
}

namespace {

// The log texts in which an insert and an update differ. idLine is itself passed to WriteLog as
// the format and must keep exactly one %d; the others are printed through "%s", so a percent sign
// in them would be harmless.
struct WriteLines
{
    const char *start;
    const char *idLine;
    const char *success;
    const char *error;
    const char *exception;
};

// The texts are matched to the fields by position, so the order here and in kUpdateLines must
// follow the struct.
const WriteLines kInsertLines = {
    "[insertPNDAddressBook]******insertPNDAddressBook*********",
    "[insertPNDAddressBook]the addressbook in ZW id = %d",
    "[insertPNDAddressBook]******insertPNDAddressBook success*********",
    "[insertPNDAddressBook]******* error insert addressbook*********",
    "[insertPNDAddressBook]*******ruk dll read addressbook faile*********",
};

const WriteLines kUpdateLines = {
    "[updatePNDAddressBook]******updatePNDAddressBook*********",
    "[updatePNDAddressBook]the addressbook in ZW id = %d",
    "[updatePNDAddressBook]******updatePNDAddressBook success*********",
    "[updatePNDAddressBook]*******error updating addressbook    *********",
    "[updatePNDAddressBook]*******ruk dll update addressbook fail*********",
};

} // namespace

// Insert and update share everything but their lines, the fields they log
// and the facade call.
static bool writeEntry(ZWCtrlMgr *mgr, zepLib2 *lib, Write kind, zepAddressRecord *record, const QVariant &id,
                       const QVariant &sn, const QString &connection, bool *stampStored, bool storeStamp,
                       int bookKind)
{
    // Cleared first, so that each early return below reports the stamp as not stored.
    if (stampStored)
        *stampStored = false;
    const WriteLines &lines = kind == Write::Insert ? kInsertLines : kUpdateLines;
    const char *tag = kind == Write::Insert ? "[insertPNDAddressBook]" : "[updatePNDAddressBook]";
    WriteLog(1, "%s", lines.start);
    WriteLog(1, lines.idLine, id.toInt());
    if (!record) {
        WriteLog(1, "%s", lines.error);
        return false;
    }
    // A push writes thousands: the texts are made only for a log that is on.
    if (WriteLogWrites(1)) {
        WriteLog(1, "%s--address1=%s", tag, utf8(record->address1).constData());
        WriteLog(1, "%s--name=%s", tag, utf8(record->name).constData());
        WriteLog(1, "%s--latitude=%f", tag, record->latitude);
        WriteLog(1, "%s--longitude=%f", tag, record->longitude);
        if (kind == Write::Insert) {
            WriteLog(1, "%s--poi type=%d", tag, int(record->iconId));
            WriteLog(1, "%s--state=%s", tag, utf8(record->state).constData());
            WriteLog(1, "%s--zip code=%s", tag, utf8(record->zip).constData());
        } else {
            WriteLog(1, "%s--phone=%s", tag, utf8(record->phone).constData());
            WriteLog(1, "%s--type=%d", tag, int(record->addressType));
            WriteLog(1, "%s--poi type=%d", tag, int(record->iconId));
        }
        WriteLog(1, "%s--timestamp=%s", tag, QByteArray::number(record->timestamp).constData());
    }

    bool written = false;
    try {
        if (lib) {
            // A caller that passes 0 does not know the kind, so it is asked for here. A batch
            // passes the kind it has already found and saves the question for each entry. The kind
            // is needed after the write, to convert the stamp.
            if (bookKind == 0)
                bookKind = mgr->addressBookKind();
            written = kind == Write::Insert ? lib->insertAddressBook(record) : lib->updateAddressBook(record);
        }
    } catch (...) {
        WriteLog(1, "%s", lines.exception);
        return false;
    }
    if (!written) {
        WriteLog(1, "%s", lines.error);
        return false;
    }
    WriteLog(1, "%s", lines.success);
    // The device may have kept a time stamp of its own; the row keeps it on
    // the scale a read hands out, so that the next run finds both equal.
    record->timestamp = zepAddressBook::libraryStamp(record->timestamp, bookKind);
    if (WriteLogWrites(1))
        WriteLog(1, "%s-- insertafter timestamp=%s", tag, QByteArray::number(record->timestamp).constData());
    // The row's stamp is a separate outcome. If the device took the entry but the row could not be
    // updated, the method returns true and *stampStored is false. With storeStamp false nothing is
    // written to the database and *stampStored becomes true.
    const bool stored =
        !storeStamp
        || mgr->UpdateCurrentSNtimestampFormDB(id, QVariant::fromValue<quint64>(record->timestamp), sn, connection);
    if (stampStored)
        *stampStored = stored;
    return true;
}

// The record is also an output: after a successful write its timestamp is on the scale that
// readAddressBook hands out. A null record is logged and refused.
bool ZWCtrlMgr::insertPNDAddressBook(zepAddressRecord *record, const QVariant &id, const QVariant &sn,
                                     const QString &connection, bool *stampStored, bool storeStamp, int bookKind)
{
    return writeEntry(this, pLib, Write::Insert, record, id, sn, connection, stampStored, storeStamp, bookKind);
}

bool ZWCtrlMgr::updatePNDAddressBook(zepAddressRecord *record, const QVariant &id, const QVariant &sn,
                                     const QString &connection, bool *stampStored, bool storeStamp, int bookKind)
{
    return writeEntry(this, pLib, Write::Update, record, id, sn, connection, stampStored, storeStamp, bookKind);
}

// Works on the device alone: there is no id or serial here, so no database row is touched and no
// stamp is converted.
bool ZWCtrlMgr::deletePNDAddressBook(zepAddressRecord *record)
{
    static const char tag[] = "[deletePNDAddressBook]";
    WriteLog(1, "[deletePNDAddressBook]******deletePNDAddressBook*********");
    if (!record) {
        WriteLog(1, "[deletePNDAddressBook]*******faile*********");
        return false;
    }
    WriteLog(1, "%s--address1=%s", tag, utf8(record->address1).constData());
    WriteLog(1, "%s--name=%s", tag, utf8(record->name).constData());
    WriteLog(1, "%s--latitude=%f", tag, record->latitude);
    WriteLog(1, "%s--longitude=%f", tag, record->longitude);
    WriteLog(1, "%s--phone=%s", tag, utf8(record->phone).constData());
    WriteLog(1, "%s--type=%d", tag, int(record->addressType));

    bool deleted = false;
    try {
        deleted = pLib && pLib->deleteAddressBook(record);
    } catch (...) {
        WriteLog(1, "[deletePNDAddressBook]*******ruk dll update addressbook fail*********");
        return false;
    }
    if (!deleted) {
        WriteLog(1, "[deletePNDAddressBook]*******faile*********");
        return false;
    }
    WriteLog(1, "[deletePNDAddressBook]******deletePNDAddressBook success*********");
    return true;
}

// Opens the batch on the facade for the life of this object. Without a manager or a facade m_lib
// is null, and the other methods then do nothing.
ZWCtrlMgr::PNDAddressBookBatch::PNDAddressBookBatch(ZWCtrlMgr *mgr, bool queued)
    : m_lib(mgr ? mgr->pLib : nullptr)
{
    if (m_lib)
        m_lib->beginAddressBookBatch(queued);
}

// True means that nothing is left unwritten as far as the facade reports, which includes the case
// of no facade at all. A throw and a refusal both give false and differ only in the log.
bool ZWCtrlMgr::PNDAddressBookBatch::flush(bool queued)
{
    try {
        if (!m_lib || m_lib->flushAddressBookBatch(queued))
            return true;
        WriteLog(1, "[PNDAddressBookBatch]*******the queued changes could not be written*********");
    } catch (...) {
        WriteLog(1, "[PNDAddressBookBatch]*******ruk dll flush addressbook fail*********");
    }
    return false;
}

// An exception leaving a destructor would end the program, so it is caught here. A failed commit
// can only be logged at this point; a caller that must know the result has to call flush before
// the object goes.
ZWCtrlMgr::PNDAddressBookBatch::~PNDAddressBookBatch()
{
    try {
        if (m_lib && !m_lib->commitAddressBookBatch())
            WriteLog(1, "[PNDAddressBookBatch]*******the batch's changes could not be written*********");
    } catch (...) {
        WriteLog(1, "[PNDAddressBookBatch]*******ruk dll commit addressbook fail*********");
    }
}

// The batch is a member, so it opens with the unit and is committed when the unit is destroyed.
// The batch accepts a null manager, but write does not: it uses m_mgr unchecked.
ZWCtrlMgr::SyncUnit::SyncUnit(ZWCtrlMgr *mgr, bool deferred)
    : m_mgr(mgr), m_batch(mgr, deferred), m_deferred(deferred)
{
}

// For an insert or update record.timestamp is converted in place, and the caller takes the row's
// stamp from there. The id serves only the log line, since storing the stamp is switched off.
// While the kind is still 0, the next call asks for it again.
bool ZWCtrlMgr::SyncUnit::write(Change change, zepAddressRecord &record, int id)
{
    // The book's kind stays for the batch's length; the row's stamp is the
    // run's to record, once the unit holds it.
    if (m_kind == 0)
        m_kind = m_mgr->addressBookKind();
    switch (change) {
    case Change::Insert:
        return m_mgr->insertPNDAddressBook(&record, id, QVariant(), QString(), nullptr, false, m_kind);
    case Change::Update:
        return m_mgr->updatePNDAddressBook(&record, id, QVariant(), QString(), nullptr, false, m_kind);
    case Change::Delete:
        return m_mgr->deletePNDAddressBook(&record);
    }
    // Reached only by a value outside the three enumerators; each case above returns.
    return false;
}

// Flushes in the mode set last, by the constructor or by setDeferred. The unit stays usable
// afterwards.
bool ZWCtrlMgr::SyncUnit::commit()
{
    return m_batch.flush(m_deferred);
}

// The new mode is kept even when the flush fails, so a later commit still passes it on.
bool ZWCtrlMgr::SyncUnit::setDeferred(bool deferred)
{
    m_deferred = deferred;
    return m_batch.flush(deferred);
}

// The row is matched by id and serial together, which limits the change to one device's copy.
// VaildateItem, in contrast, updates by id alone.
bool ZWCtrlMgr::UpdateCurrentSNtimestampFormDB(const QVariant &id, const QVariant &timestamp, const QVariant &sn,
                                               const QString &connection)
{
    WriteLog(1, "[ZWCtrlMgr][UpdateCurrentSNtimestampFormDB]id = %d timestamp = %s and SN = %s", id.toInt(),
             utf8(timestamp.toString()).constData(), utf8(sn.toString()).constData());
    ZWDBProxy proxy(connection);
    proxy.m_strTable = QStringLiteral("addressbooks");
    if (!proxy.UpdateSN(QStringLiteral("timestamp"), timestamp, QStringLiteral("id"), id, QStringLiteral("SN"),
                        sn.toString()))
        return false;
    WriteLog(1, "[ZWCtrlMgr][UpdateCurrentSNtimestampFormDB]--the poi--update stimestampe sueecssfully for DB");
    return true;
}

// The stamp as decimal digits. An empty text stands for no facade, a throw or a reported failure,
// so callers need to test for it before converting it to a number.
QString ZWCtrlMgr::timestampViaDll()
{
    quint64 stamp = 0;
    try {
        if (pLib)
            stamp = pLib->getAddressBookTimestamp();
    } catch (...) {
        return QString();
    }
    // 0 is the facade's failure value, never a time of this era.
    if (stamp == 0)
        return QString();
    const QString text = QString::number(stamp);
    WriteLog(1, "[ZWCtrlMgr][timestampViaDll]timestamp=%s", utf8(text).constData());
    return text;
}

// Builds the entry's uid from its name and its position rounded to two decimals. "Home" at
// 40.7128, -74.006 is hashed as "Home.40.71.-74.01", so positions that round alike give the same
// uid for the same name. A name "A%2" shows the marker effect: the text becomes
// "A40.71.40.71.-74.01".
QString ZWCtrlMgr::getMD5(const QString &name, double latitude, double longitude)
{
    // QString::number always writes the C locale: no grouping, "." as point.
    const QString lat = QString::number(latitude, 'f', 2);
    const QString lon = QString::number(longitude, 'f', 2);
    WriteLog(1, "[getMD5] str = %s, lat = %f, lon= %f ", utf8(name).constData(), latitude, longitude);
    // One substitution at a time, as the device address book builds it: a
    // marker that came in with the name is filled as well.
    const QString text = QStringLiteral("%1.%2.%3").arg(name).arg(lat).arg(lon);
    // The result is 32 lowercase hex digits over the UTF-8 bytes. Another encoding, precision or
    // separator would give existing entries a different uid.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
    WriteLog(1, "[getMD5] str md5 = %s", md5.toLatin1().constData());
    return md5;
}

// A missing facade and a throw both count as "not connected", so callers need no handling of their
// own. The same holds for the geocoder's probe below.
bool ZWCtrlMgr::isConnectedToNetwork(int timeout)
{
    try {
        return pLib && pLib->isConnectedToNetwork(timeout);
    } catch (...) {
        WriteLog(1, "[isConnectedToNetwork]*******ruk dll isConnectedToNetwork faile*********");
        return false;
    }
}

bool ZWCtrlMgr::isConnectedToGeoLocationService(int timeout)
{
    try {
        return pLib && pLib->isConnectedToGeoLocationService(timeout);
    } catch (...) {
        WriteLog(1, "[isConnectedToGeoLocationService]*******ruk dll isConnectedToGeoLocationService faile*********");
        return false;
    }
}

// Joins the current row of proxy into one line for the geocoder. With address1 "1 Main St", city
// "Austin" and state "TX", an address2 of "Apt 4" gives "1 Main St Apt 4,Austin,TX", and the
// placeholder gives "1 Main St,Austin,TX".
QString ZWCtrlMgr::getAddressText(ZWDBProxy *proxy)
{
    if (!proxy)
        return QString();
    // The placeholder is compared in the language now in use. One that was stored under another
    // translation is not recognised and becomes part of the street.
    const QString placeholder = QCoreApplication::translate("POIClass", "Street2");
    const QString address1 = proxy->value(QStringLiteral("address1")).toString();
    const QString address2 = proxy->value(QStringLiteral("address2")).toString();
    const QString street = address2.compare(placeholder, Qt::CaseInsensitive) != 0
                               ? QStringLiteral("%1 %2").arg(address1, address2)
                               : address1;
    // arg with several texts fills all markers in one pass, so a "%2" inside the street or city
    // stays as it is. Chained calls, as in getMD5, would replace it.
    return QStringLiteral("%1,%2,%3")
        .arg(street, proxy->value(QStringLiteral("city")).toString(), proxy->value(QStringLiteral("state")).toString());
}

// The three flags are only ever set to their bad value, so the caller must start with serverBusy
// false and the other two true. At most one of them changes in a call, because each failure
// returns at once. info is filled only on success.
bool ZWCtrlMgr::GetAddressGeoCode(const QString &name, const QString &address, AddressGeoCodeInfo *info,
                                  bool *serverBusy, bool *service, bool *internet)
{
    WriteLog(1, "[GetAddressGeoCode]******address = %s*********", utf8(address).constData());
    // The probes go from the general to the specific: without a network the service is not asked,
    // and its flag keeps the caller's value.
    if (!isConnectedToNetwork(1000)) {
        WriteLog(1, "[GetAddressGeoCode]******PC's internet not available*********");
        if (internet)
            *internet = false;
        return false;
    }
    if (!isConnectedToGeoLocationService(3000)) {
        WriteLog(1, "[GetAddressGeoCode]******isConnectedToGeoLocationService not available*********");
        if (service)
            *service = false;
        return false;
    }
    if (!pLib || !info)
        return false;

    QString reply;
    try {
        // Besides the reply, the lock covers the error code, so that it is read before another
        // geocoder request can follow this one.
        QMutexLocker lock(&m_geoLock);
        if (!pLib->wsGetAddressGeoCode(address, reply)) {
            // The service answered its probe but not this request in time.
            if (serverBusy && pLib->getLastErrorCode() == kCodeTimeout)
                *serverBusy = true;
            return false;
        }
        reply = pLib->m_ReplyDocument;
    } catch (...) {
        WriteLog(1, "[GetAddressGeoCode]*******ruk dll GetAddressGeoCode fail********");
        return false;
    }

    WriteLog(1, "[GetAddressGeoCode]----true xmlreturn: %s", utf8(reply).constData());
    AddressGeoCodeInfoXML reader;
    if (!reader.Open(reply) || reader.InfoList.isEmpty()) {
        WriteLog(1, "[GetAddressGeoCode]******wsGetAddressGeoCode return true but it is not correct*********");
        return false;
    }
    // A reference into the reader's list, valid only while reader lives; the fields are therefore
    // copied one by one into info.
    const GEOCODEINFO &match = reader.InfoList.first();
    info->House = match.House;
    info->Street = match.Street;
    info->City = match.City;
    info->ZIP = match.ZIP;
    info->Country = match.Country;
    info->Latitude = match.Latitude;
    info->Longitude = match.Longitude;
    // The uid combines the caller's name with the position just found, not with one the entry had
    // before.
    info->uid = getMD5(name, match.Latitude, match.Longitude);
    return true;
}

// Returns 0 when the address was found and the rows were updated, 2 for a busy server, 3 for an
// unreachable service and 4 for no network. 1 covers a null proxy and any other failure. Codes 2
// to 4 leave the rows untouched, since they say nothing about the address itself.
int ZWCtrlMgr::VaildateItem(ZWDBProxy *proxy, AddressGeoCodeInfo *info, const QString &connection)
{
    if (!proxy)
        return 1;
    // Updates go through a proxy of their own; the caller's proxy is only read, for the row being
    // validated.
    ZWDBProxy rows(connection);
    rows.m_strTable = QStringLiteral("addressbooks");
    GEOCODEINFO found;
    bool serverBusy = false;
    bool service = true;
    bool internet = true;

    const QString address = getAddressText(proxy);
    const QString name = proxy->value(QStringLiteral("name")).toString();
    if (GetAddressGeoCode(name, address, &found, &serverBusy, &service, &internet)) {
        WriteLog(1, "[ZWCtrlMgr][VaildateItem] House : %s", utf8(found.House).constData());
        WriteLog(1, "[ZWCtrlMgr][VaildateItem] Street : %s", utf8(found.Street).constData());
        WriteLog(1, "[ZWCtrlMgr][VaildateItem] City : %s", utf8(found.City).constData());
        WriteLog(1, "[ZWCtrlMgr][VaildateItem] ZIP : %s", utf8(found.ZIP).constData());
        WriteLog(1, "[ZWCtrlMgr][VaildateItem] Country : %s", utf8(found.Country).constData());
        WriteLog(1, "[ZWCtrlMgr][VaildateItem] Latitude : %f", found.Latitude);
        WriteLog(1, "[ZWCtrlMgr][VaildateItem] Longitude : %f", found.Longitude);
        WriteLog(1, "[ZWCtrlMgr][VaildateItem] uid : %s", utf8(found.uid).constData());
        // Only the position and the uid are handed back. The house, street, city, ZIP and country
        // found are logged and go no further.
        if (info) {
            info->Latitude = found.Latitude;
            info->Longitude = found.Longitude;
            info->uid = found.uid;
        }
        // By id alone: the master row and every device copy change together.
        const QVariant id = proxy->value(QStringLiteral("id"));
        const QString key = QStringLiteral("id");
        rows.Update(QStringLiteral("needValidate"), 0, key, id);
        rows.Update(QStringLiteral("lat"), found.Latitude, key, id);
        rows.Update(QStringLiteral("lon"), found.Longitude, key, id);
        rows.Update(QStringLiteral("uid"), found.uid, key, id);
        return 0;
    }

    WriteLog(1, "[ZWCtrlMgr][VaildateItem] Vaildate failed  %s", utf8(name).constData());
    // These tests separate a failed connection from a failed address. Without them an entry
    // checked while offline would be marked -1 below as if its address were wrong.
    if (!internet)
        return 4;
    if (!service)
        return 3;
    if (serverBusy)
        return 2;
    // Unlike the success path, this marks rows by address1 and name instead of by id, so it can
    // reach entries with other ids that share both texts.
    rows.Update2filter(QStringLiteral("needValidate"), -1, QStringLiteral("address1"),
                       proxy->value(QStringLiteral("address1")), QStringLiteral("name"), name);
    return 1;
}

// The comparison is exact and case-sensitive: "ON" gives Canada, "on" does not, and "NL" and "NLE"
// stay apart as Canada and Mexico. Whatever is in neither list, an empty text included, is taken
// as United States.
QString ZWCtrlMgr::transferCountryformState(const QString &state) const
{
    static const char *const canada[] = {"AB", "BC", "MB", "NB", "LB", "NL", "NS",
                                         "ON", "PE", "QC", "SK", "NT", "NU", "YT"};
    static const char *const mexico[] = {"AGU", "BCN", "BCS", "CAM", "CHP", "CHH", "COA", "COL",
                                         "DIF", "DUR", "GUA", "GRO", "HID", "JAL", "MEX", "MIC",
                                         "MOR", "NAY", "NLE", "OAX", "PUE", "QUE", "ROO", "SLP",
                                         "SIN", "SON", "TAB", "TAM", "TLA", "VER", "YUC", "ZAC"};
    for (const char *code : canada) {
        if (state == QLatin1String(code))
            return QStringLiteral("Canada");
    }
    for (const char *code : mexico) {
        if (state == QLatin1String(code))
            return QStringLiteral("Mexico");
    }
    return QStringLiteral("United States");
}

void ZWCtrlMgr::returnFreeMemory()
{
    zwReturnFreeMemory();
}
