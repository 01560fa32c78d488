// bench_abpage [entries]: the peak resident memory of the address-book page
// shown over a local book of 50,000 entries (unless given), each a master
// row and the copy of the active unit, as a first sync leaves them. Prints
// the peak before the page is made (the program and the book), and the peak
// once the page is shown and its tree filled. Goal: under 300 MB.
//
// Runs offscreen, in a program folder of its own (log off).
#include "ZWAddressBookWidget.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWDBSetup.h"
#include "ZWTreeWidget.h"
#include "ZWUserProfile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QAbstractItemModel>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {
// The same serial goes into the second row of each entry, the profile's active serial and the
// device entry, so the three agree.
const QString kUnit = QStringLiteral("BENCHUNIT01");

// Linux gives ru_maxrss in KiB, as a high-water mark of the whole process: it does not fall when
// memory is freed, so a later reading is at least the earlier one.
long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes the book through plain SQLite, two rows an entry, and closes it before the program opens
// it. With no entries it leaves just the schema and returns true.
bool makeBook(const QString &path, int entries)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    // join() puts separators only between the statements, hence the last ";". One sqlite3_exec
    // then runs them all.
    const QByteArray schema = addressDBStatements().join(QStringLiteral(";\n")).toUtf8() + ";";
    bool ok = sqlite3_exec(db, schema.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
              && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *insert = nullptr;
    // The insert names no columns, so its values must follow the column order of the table that
    // addressDBStatements() makes.
    ok = ok
         && sqlite3_prepare_v2(db,
                               "insert into addressbooks values(?, 3, ?, 2, ?, '', 'Springfield', 'TX', "
                               "'United States', ?, ?, 0, 1, ?, ?, ?, 0, 0, ?, ?)",
                               -1, &insert, nullptr)
                == SQLITE_OK;
    const QByteArray unit = kUnit.toUtf8();
    for (int i = 0; ok && i < entries; ++i) {
        const QByteArray name = QStringLiteral("Entry %1").arg(i).toUtf8();
        const QByteArray street = QStringLiteral("%1 Long Street Name").arg(i % 977).toUtf8();
        const QByteArray zip = QStringLiteral("7%1").arg(i % 10000, 4, 10, QLatin1Char('0')).toUtf8();
        const QByteArray phone = QStringLiteral("555-%1").arg(i % 10000).toUtf8();
        // The product is taken in 64 bits, so each entry's uid differs: entry 1 gives 9e3779b1,
        // padded on the left with zeros to 32 digits.
        const QByteArray uid = QByteArray::number(quint64(i) * 2654435761ULL, 16).rightJustified(32, '0');
        // Both rows share the id, uid and values; only the serial differs.
        for (const QByteArray &sn : {QByteArray("1"), unit}) {
            sqlite3_bind_int(insert, 1, i + 1);
            sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so the arrays must
            // outlive the step. Every parameter is bound anew before the next one.
            sqlite3_bind_text(insert, 3, street.constData(), int(street.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, zip.constData(), int(zip.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, phone.constData(), int(phone.size()), SQLITE_STATIC);
            // The steps 777 and 1000 share no factor, so this pair of values first repeats after
            // 777,000 entries.
            sqlite3_bind_double(insert, 6, -97 - (i % 777) / 1000.0);
            sqlite3_bind_double(insert, 7, 30 + (i % 1000) / 1000.0);
            sqlite3_bind_int64(insert, 8, 130000000000000000LL + i);
            sqlite3_bind_text(insert, 9, sn.constData(), int(sn.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 10, uid.constData(), int(uid.size()), SQLITE_STATIC);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            // A stepped statement refuses new bindings until it is reset.
            sqlite3_reset(insert);
        }
    }
    // sqlite3_close refuses while a statement is left, so this comes first; a null one is ignored.
    // After a failure COMMIT is skipped, and closing rolls the rows back.
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir program;
    qputenv("ZW_PROGRAM_DIR", program.path().toUtf8());
    // Qt picks its platform while QApplication is constructed, so this has to be set before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Read after QApplication, which takes its own options out of argc and argv.
    const int entries = argc > 1 ? std::atoi(argv[1]) : 50000;
    QDir().mkpath(program.filePath(QStringLiteral("data")));
    if (!makeBook(program.filePath(QStringLiteral("data/bench_AB.db")), entries)) {
        std::fprintf(stderr, "cannot write the book\n");
        return 1;
    }
    ZWCtrlMgr *mgr = ZWCtrlMgr::getInstance();
    ZWUserProfile profile;
    profile.sUser = QStringLiteral("bench");
    profile.bLogIn = true;
    profile.sActSn = kUnit;
    ZWUserProfile::DEVINFO unit;
    unit.sSn = kUnit;
    unit.sName = QStringLiteral("Unit");
    unit.bConnected = true;
    profile.vDevices.append(unit);
    mgr->vProfiles.append(&profile);
    mgr->pActProfile = &profile;
    ZWDBProxy::initAddresDBEX(QStringLiteral("bench_AB"));
    // Taken with the book written and opened, so the second peak shows the page's cost only where
    // it rises above this one.
    const long before = peakKiB();

    QElapsedTimer timer;
    timer.start();
    long after = 0;
    int shown = 0;
    {
        QWidget window;
        window.resize(1000, 700);
        auto *page = new ZWAddressBookWidget(QStringLiteral("bench"), unit, &window, nullptr);
        page->resize(1000, 700);
        window.show();
        // A large book is read off the GUI thread.
        while (!page->tree()->isFilled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        const QAbstractItemModel *rows = page->tree()->model();
        // Counts two levels, each top row and its direct children: 3 rows with 2 children each
        // give 9.
        for (int i = 0; i < rows->rowCount(); ++i)
            shown += 1 + rows->rowCount(rows->index(i, 0));
        after = peakKiB();
    }
    // The manager holds plain pointers to the local profile, so they are withdrawn before it goes.
    mgr->pActProfile = nullptr;
    mgr->vProfiles.removeAll(&profile);
    std::printf("%d entries (%d tree items), page made and shown in %.1f s\n", entries, shown,
                timer.nsecsElapsed() / 1e9);
    std::printf("peak before the page %.1f MB, with the page %.1f MB (goal < 300 MB)\n", before / 1024.0,
                after / 1024.0);
    // The memory goal is only printed; the exit status does not depend on it.
    return 0;
}
