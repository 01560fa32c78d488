// Address-book operations of the facade: which address book the connected
// unit keeps (its device database or an .abx file) and the reading and
// changing of its entries, each through a short-lived zepAddressBook (one
// for the whole of a batch).
//
// The kind and the files are found anew for every call, so a unit changed
// or exchanged between calls is handled by its current files.
#include "zepLib2.h"

#include "zepAddressBook.h"
#include "zepPnd.h"
#include "zepTraceFalse.h"

#include <memory>

namespace {

// Sends a book's log and error lines to the facade's tracer for one call;
// the links go with the guard, however the call ends.
class TraceLinks
{
public:
    TraceLinks(zepBase &book, zepBase *tracer)
        : m_log(QObject::connect(&book, &zepBase::log, tracer, &zepBase::onLog)),
          m_error(QObject::connect(&book, &zepBase::error, tracer, &zepBase::onError))
    {
    }
    ~TraceLinks()
    {
        QObject::disconnect(m_log);
        QObject::disconnect(m_error);
    }
    TraceLinks(const TraceLinks &) = delete;
    TraceLinks &operator=(const TraceLinks &) = delete;

private:
    const QMetaObject::Connection m_log;
    const QMetaObject::Connection m_error;
};

} // namespace

// The book's trace is made only when someone reads it; asked once per call,
// so a walk of a large book neither tests the switch file per row nor sends
// lines across threads with the log off.
void zepLib2::quietUnlessTraced(zepBase &book)
{
    const bool wanted = traceWanted();
    book.setTraceGate([wanted]() { return wanted; });
}

void zepLib2::setBookDrive(zepAddressBook &book)
{
    // A batch's book keeps the drive its files were found on.
    if (!m_BatchBook || m_BatchFiles.kind == 0)
        book.setDrive(m_Pnd->getUnitDrive());
}

int zepLib2::bookFiles(QString &path, QString *layout)
{
    // Each lookup resolves the names on the unit without regard to case, a
    // walk of its folders: a batch of thousands of changes does it once.
    if (m_BatchBook && m_BatchFiles.kind != 0) {
        path = m_BatchFiles.path;
        if (layout)
            *layout = m_BatchFiles.layout;
        return m_BatchFiles.kind;
    }
    const int kind = determineAddressBookName(path);
    QString ownLayout;
    if (kind == 1)
        zepPnd::addressBookFiles(m_Pnd->getUnitDrive(), nullptr, &ownLayout);
    if (layout)
        *layout = ownLayout;
    if (m_BatchBook && kind != 0)
        m_BatchFiles = BatchFiles{kind, path, ownLayout};
    return kind;
}

int zepLib2::determineAddressBookName(QString &path)
{
    traceEnter(QStringLiteral("determineAddressBookName"), QString());
    path.clear();
    int kind = 0;
    try {
        kind = zepPnd::addressBookFiles(m_Pnd->getUnitDrive(), &path, nullptr);
    } catch (...) {
        writeLog(QStringLiteral("determineAddressBookName().Exception : %1").arg(exceptionText()));
        path.clear();
        kind = 0;
    }
    if (kind == 0)
        reportError(QStringLiteral("No Database Name Found!"));
    else
        writeLog(path);
    traceReturn(QString::number(kind));
    return kind;
}

bool zepLib2::addressBookAvailable()
{
    traceEnter(QStringLiteral("addressBookAvailable"), QString());
    QString path;
    const int kind = determineAddressBookName(path);
    if (kind == 2) {
        traceReturn(QStringLiteral("true"));
        return true;
    }
    writeLog(QStringLiteral("retcode=%1").arg(kind));
    return traceFalse(*this);
}

bool zepLib2::readAddressBook(QList<zepAddressRecord *> &records)
{
    traceEnter(QStringLiteral("readAddressBook"), QString());
    m_BookComputerFailure = 0;
    // The readers fill a list of their own (the database reader empties the
    // list it is given), so the caller's records are only ever appended to.
    QList<zepAddressRecord *> found;
    try {
        if (!m_Pnd->isConnected()) {
            reportError(QStringLiteral("PND is not connected!"));
            return traceFalse(*this);
        }
        zepAddressBook own;
        zepAddressBook &book = m_BatchBook ? *m_BatchBook : own;
        setBookDrive(book);
        QString path;
        QString layout;
        const int kind = bookFiles(path, &layout);
        if (kind == 0) {
            return traceFalse(*this);
        }
        quietUnlessTraced(book);
        const TraceLinks links(book, m_Tracer);
        bool ok = false;
        if (kind == 1) {
            ok = book.readUDSAddressBook(path, layout, found);
        } else {
            ok = book.createEmptyXMLAddressBook(path) && book.readXMLAddresBook(path, found);
        }
        records += found;
        found.clear();
        if (!ok)
            m_BookComputerFailure = book.computerFailure();
        traceReturn(QString::number(int(ok)));
        return ok;
    } catch (...) {
        // Records read before the failure go with it.
        qDeleteAll(found);
        reportError(QStringLiteral("readAddressBook().Exception : %1").arg(exceptionText()));
        return traceFalse(*this);
    }
}

bool zepLib2::changeAddressBook(BookChange change, zepAddressRecord *record)
{
    static const struct
    {
        const char *name;
        const char *noKind;
        const char *noKindResult;
    } texts[] = {
        {"insertAddressBook", "No AddrType found!", "0"},
        {"updateAddressBook", "Could not find Address Type!", "false"},
        {"deleteAddressBook", "No AddrType found!", "0"},
    };
    const auto &t = texts[int(change)];
    const QString name = QString::fromLatin1(t.name);
    traceEnter(name, QString());
    m_BookComputerFailure = 0;
    try {
        if (!m_Pnd->isConnected()) {
            reportError(QStringLiteral("PND is not connected!"));
            return traceFalse(*this);
        }
        zepAddressBook own;
        zepAddressBook &book = m_BatchBook ? *m_BatchBook : own;
        setBookDrive(book);
        QString path;
        QString layout;
        const int kind = bookFiles(path, &layout);
        if (kind == 0) {
            reportError(QString::fromLatin1(t.noKind));
            return traceFalse(*this, QString::fromLatin1(t.noKindResult));
        }
        if (!record) {
            // Nothing to write: refused before the address book is touched.
            reportError(QStringLiteral("%1() - no record given").arg(name));
            return traceFalse(*this, QStringLiteral("0"));
        }
        quietUnlessTraced(book);
        const TraceLinks links(book, m_Tracer);
        bool ok = false;
        if (kind == 1) {
            switch (change) {
            case BookChange::Insert:
                ok = book.insertUDSAddress(path, layout, record);
                break;
            case BookChange::Update:
                ok = book.updateUDSAddress(path, layout, record);
                break;
            case BookChange::Delete:
                ok = book.deleteUDSAddress(path, layout, record);
                break;
            }
        } else {
            switch (change) {
            case BookChange::Insert:
                ok = book.insertXMLAddress(path, record);
                break;
            case BookChange::Update:
                ok = book.updateXMLAddress(path, *record);
                break;
            case BookChange::Delete:
                ok = book.deleteXMLAddress(path, *record);
                break;
            }
        }
        if (!ok)
            m_BookComputerFailure = book.computerFailure();
        traceReturn(QString::number(int(ok)));
        return ok;
    } catch (...) {
        reportError(QStringLiteral("%1().Exception : %2").arg(name, exceptionText()));
        return traceFalse(*this);
    }
}

void zepLib2::beginAddressBookBatch(bool queued)
{
    traceEnter(QStringLiteral("beginAddressBookBatch"), QString::number(int(queued)));
    if (!m_BatchBook) {
        // A run starts: what a killed one left in the work folder goes.
        zepAddressBook::removeWorkCopies();
        m_BatchBook = new zepAddressBook;
        m_BatchBook->beginBatch(queued);
        m_BatchFiles = BatchFiles();
    }
    traceReturn(QString());
}

bool zepLib2::flushAddressBookBatch(bool queued)
{
    traceEnter(QStringLiteral("flushAddressBookBatch"), QString::number(int(queued)));
    m_BookComputerFailure = 0;
    if (!m_BatchBook) {
        traceReturn(QStringLiteral("1"));
        return true;
    }
    bool ok = false;
    try {
        // The drive is the one the queued changes set.
        zepAddressBook &book = *m_BatchBook;
        quietUnlessTraced(book);
        const QMetaObject::Connection logLink = connect(&book, &zepBase::log, m_Tracer, &zepBase::onLog);
        ok = book.flushBatch();
        if (!ok)
            m_BookComputerFailure = book.computerFailure();
        book.beginBatch(queued);
        disconnect(logLink);
        if (!ok)
            reportError(QStringLiteral("flushAddressBookBatch() - %1").arg(book.lastError()));
    } catch (...) {
        reportError(QStringLiteral("flushAddressBookBatch().Exception : %1").arg(exceptionText()));
        return traceFalse(*this);
    }
    traceReturn(QString::number(int(ok)));
    return ok;
}

bool zepLib2::commitAddressBookBatch()
{
    traceEnter(QStringLiteral("commitAddressBookBatch"), QString());
    m_BookComputerFailure = 0;
    if (!m_BatchBook) {
        traceReturn(QStringLiteral("1"));
        return true;
    }
    std::unique_ptr<zepAddressBook> book(m_BatchBook);
    m_BatchBook = nullptr;
    m_BatchFiles = BatchFiles();
    bool ok = false;
    try {
        quietUnlessTraced(*book);
        const QMetaObject::Connection logLink = connect(book.get(), &zepBase::log, m_Tracer, &zepBase::onLog);
        ok = book->commitBatch();
        disconnect(logLink);
        if (!ok) {
            m_BookComputerFailure = book->computerFailure();
            reportError(QStringLiteral("commitAddressBookBatch() - %1").arg(book->lastError()));
        }
    } catch (...) {
        reportError(QStringLiteral("commitAddressBookBatch().Exception : %1").arg(exceptionText()));
        return traceFalse(*this);
    }
    traceReturn(QString::number(int(ok)));
    return ok;
}

bool zepLib2::insertAddressBook(zepAddressRecord *record)
{
    return changeAddressBook(BookChange::Insert, record);
}

bool zepLib2::updateAddressBook(zepAddressRecord *record)
{
    return changeAddressBook(BookChange::Update, record);
}

bool zepLib2::deleteAddressBook(zepAddressRecord *record)
{
    return changeAddressBook(BookChange::Delete, record);
}

quint64 zepLib2::getAddressBookTimestamp()
{
    traceEnter(QStringLiteral("getAddressBookTimestamp"), QString());
    try {
        const quint64 stamp = zepAddressBook::getTimestamp();
        traceReturn(QString::number(stamp));
        return stamp;
    } catch (...) {
        writeLog(QStringLiteral("getAddressBookTimestamp().Exception : %1").arg(exceptionText()));
        traceReturn(QString());
        return 0;
    }
}
