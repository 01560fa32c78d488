// The mileage export dialog: date fields and calendars follow each other,
// nothing before 2000, the export's message per result, the report folder
// opened only after success, Cancel, and the pictures in en-US and fr-CA.
#include "MileageExportDialog.h"
#include "ZWDemoUnitFiles.h"
#include "dialogstest.h"
#include "zwUrlOpener.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QPushButton>
#include <QStandardPaths>

using namespace dialogstest;

namespace {
QDate day(const char *text)
{
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

template <typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}
} // namespace

class TestMileageExport : public QObject
{
    Q_OBJECT
    QTemporaryDir m_docs;
    QTemporaryDir m_unit;
    QString m_userDirs;
    zwRecordingUrlOpener m_opener;

    QString logBook() const { return m_unit.path() + QStringLiteral("/AddressBook/LogBook.abx"); }

private slots:
    void initTestCase()
    {
        m_userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
        QVERIFY(zwWriteFile(m_userDirs, "XDG_DOCUMENTS_DIR=\"" + m_docs.path().toUtf8() + "\"\n"));
        QVERIFY(ZWDemoUnitFiles::writeAbxBook(m_unit.path(), 2));
        mgr()->setUrlOpener(&m_opener);
    }
    void cleanupTestCase()
    {
        mgr()->setUrlOpener(nullptr);
        QFile::remove(m_userDirs);
    }
    void init()
    {
        m_opener.opened.clear();
        QDir(m_docs.path() + QStringLiteral("/MileageReport")).removeRecursively();
    }

    void fieldsAndCalendarsFollowEachOther()
    {
        MileageExportDialog dialog(logBook());
        auto *from = child<QDateEdit>(&dialog, "dateEdit");
        auto *to = child<QDateEdit>(&dialog, "dateEdit_2");
        auto *fromCal = child<QCalendarWidget>(&dialog, "calendarWidget");
        auto *toCal = child<QCalendarWidget>(&dialog, "calendarWidget_2");
        // Both start on today.
        QCOMPARE(from->date(), QDate::currentDate());
        QCOMPARE(to->date(), QDate::currentDate());
        QCOMPARE(fromCal->selectedDate(), QDate::currentDate());

        from->setFocus();
        from->setDate(day("2012-05-03"));
        QCOMPARE(fromCal->selectedDate(), day("2012-05-03"));
        toCal->setSelectedDate(day("2012-06-09"));
        QCOMPARE(to->date(), day("2012-06-09"));
        QCOMPARE(from->date(), day("2012-05-03"));

        // Turning a page changes no date.
        fromCal->setCurrentPage(2010, 3);
        toCal->showNextMonth();
        QCOMPARE(from->date(), day("2012-05-03"));
        QCOMPARE(to->date(), day("2012-06-09"));
        QCOMPARE(fromCal->selectedDate(), day("2012-05-03"));
    }

    void nothingBefore2000()
    {
        MileageExportDialog dialog(logBook());
        auto *from = child<QDateEdit>(&dialog, "dateEdit");
        auto *toCal = child<QCalendarWidget>(&dialog, "calendarWidget_2");
        auto *to = child<QDateEdit>(&dialog, "dateEdit_2");
        for (auto *edit : {from, to})
            QCOMPARE(edit->minimumDate(), day("2000-01-01"));
        QCOMPARE(toCal->minimumDate(), day("2000-01-01"));
        from->setDate(day("1999-12-31"));
        QCOMPARE(from->date(), day("2000-01-01"));
        toCal->setSelectedDate(day("1999-06-01"));
        QVERIFY(to->date() >= day("2000-01-01"));
        QVERIFY(toCal->selectedDate() >= day("2000-01-01"));
    }

    void exports_data()
    {
        QTest::addColumn<QString>("book"); // "unit", "missing" or "plain"
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("opened");
        const QDate jan1 = day("2014-01-01"), jan31 = day("2014-01-31");
        QTest::newRow("written") << "unit" << jan1 << jan31 << "Your mileage report has been successfully created."
                                 << true;
        QTest::newRow("first day after the last")
            << "unit" << jan31 << jan1 << "The dates you selected did not contain any mileage data." << false;
        QTest::newRow("log book gone") << "missing" << jan1 << jan31
                                       << "There doesn't appear to be any mileage data on this device." << false;
        QTest::newRow("not a log book") << "plain" << jan1 << jan31
                                        << "There doesn't appear to be any mileage data on this device." << false;
    }

    void exports()
    {
        QFETCH(QString, book);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        QFETCH(bool, opened);
        QTemporaryDir scratch;
        QString path = logBook();
        if (book == QLatin1String("missing")) {
            path = scratch.filePath(QStringLiteral("LogBook.abx"));
        } else if (book == QLatin1String("plain")) {
            path = scratch.filePath(QStringLiteral("LogBook.abx"));
            QVERIFY(zwWriteFile(path, ZWDemoDevice::logBook(ZWDemoUnitFiles::demoTrips())));
        }
        Boxes boxes;
        MileageExportDialog dialog(path);
        dialog.show();
        child<QDateEdit>(&dialog, "dateEdit")->setDate(from);
        child<QDateEdit>(&dialog, "dateEdit_2")->setDate(to);
        QTest::mouseClick(child<QPushButton>(&dialog, "btnExport"), Qt::LeftButton);

        QCOMPARE(boxes.texts, QStringList{QStringLiteral("<p align=center><font size=4>%1<br><br>").arg(message)});
        QCOMPARE(boxes.types, QList<int>{int(ZWMessageBox::INFO_TYPE)});
        const QString folder = m_docs.path() + QStringLiteral("/MileageReport");
        QCOMPARE(m_opener.opened, opened ? QList<QUrl>{QUrl::fromLocalFile(folder)} : QList<QUrl>());
        if (opened)
            QVERIFY(QFileInfo(folder + QStringLiteral("/Zo\u00eb.csv")).isFile());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.windowOpacity(), 1.0); // in sight behind its box until it closed
    }

    void cancelCloses()
    {
        Boxes boxes;
        MileageExportDialog dialog(logBook());
        dialog.show();
        QTest::mouseClick(child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(m_opener.opened.isEmpty());
        QVERIFY(!QFileInfo::exists(m_docs.path() + QStringLiteral("/MileageReport")));
    }

    void pictures_data()
    {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("exportText");
        QTest::addColumn<QString>("fromText");
        QTest::newRow("en-US") << false << "Export" << "5/3/2012";
        QTest::newRow("fr-CA") << true << "Exporter" << "2012-05-03";
    }

    void pictures()
    {
        QFETCH(bool, french);
        std::unique_ptr<French> fr(french ? new French : nullptr);
        MileageExportDialog dialog(logBook());
        child<QDateEdit>(&dialog, "dateEdit")->setDate(day("2012-05-03"));
        child<QDateEdit>(&dialog, "dateEdit_2")->setDate(day("2012-05-31"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage image(screenshot(&dialog, QStringLiteral("mileage-export-%1.png")
                                                   .arg(QString::fromLatin1(QTest::currentDataTag()))));
        QVERIFY(!image.isNull());
        QTEST(child<QPushButton>(&dialog, "btnExport")->text(), "exportText");
        QTEST(child<QDateEdit>(&dialog, "dateEdit")->text(), "fromText");
        // The layout fixes the size; both calendars fit in it.
        QVERIFY(dialog.rect().contains(child<QCalendarWidget>(&dialog, "calendarWidget_2")->geometry()));
    }
};

ZW_TEST(TestMileageExport)
#include "tst_mileageexport.moc"
