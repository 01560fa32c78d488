// The mileage export dialog: date fields and calendars follow each other,
// nothing before 2000, calendars and fields in the program's language, dates
// typed whole (and the rule that reads them), the export's message per
// result, the report folder opened only after success, Cancel, and the
// pictures in en-US and fr-CA.
#include "MileageExportDialog.h"
#include "ZWDateEdit.h"
#include "ZWDemoUnitFiles.h"
#include "dialogstest.h"
#include "zwUrlOpener.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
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

    // The calendars speak the program's language (month and day names),
    // whatever the system's locale; the date fields write its date order.
    void calendarsInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("month"); // December
        QTest::addColumn<QString>("monday");
        QTest::addColumn<QString>("field"); // 31 December 2013
        QTest::newRow("en-US") << "en-US" << "December" << "Mon" << "12/31/2013";
        QTest::newRow("fr-CA") << "fr-CA" << QString::fromUtf8("décembre") << "lun." << "2013-12-31";
        QTest::newRow("es-MX") << "es-MX" << "diciembre" << "lun" << "31/12/2013";
        QTest::newRow("pt-BR") << "pt-BR" << "dezembro" << "seg." << "31/12/2013";
    }
    void calendarsInTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, monday);
        const Language shown(language);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        MileageExportDialog dialog(logBook());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        child<QDateEdit>(&dialog, "dateEdit")->setDate(day("2013-12-31"));
        QTEST(child<QDateEdit>(&dialog, "dateEdit")->text(), "field");
        for (const char *name : {"calendarWidget", "calendarWidget_2"}) {
            auto *calendar = child<QCalendarWidget>(&dialog, name);
            calendar->setCurrentPage(2013, 12);
            QTEST(calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"))->text(), "month");
            // The first row of the month view holds the day names.
            const QAbstractItemModel *days =
                calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"))->model();
            QStringList names;
            for (int column = 0; column < days->columnCount(); ++column)
                names << days->data(days->index(0, column)).toString();
            QVERIFY2(names.contains(monday), qPrintable(names.join(QLatin1Char(' '))));
        }
    }

    // A date typed whole into a field, in the field's display format of the
    // language, with or without its separators, is taken; one that names no
    // date stays as typed, shown invalid, the date unchanged and Export
    // closed, until a readable one follows. Typed, then Enter or Tab.
    void typedDates_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tab"); // leave the field, else Enter
        QTest::addColumn<QDate>("date"); // invalid: not taken
        const QDate jan31(2014, 1, 31);
        const QDate none;
        QTest::newRow("en-US") << "en-US" << "01/31/2014" << false << jan31;
        QTest::newRow("en-US, short parts") << "en-US" << "1/31/2014" << false << jan31;
        QTest::newRow("en-US, no separators") << "en-US" << "01312014" << false << jan31;
        QTest::newRow("en-US, no separators, Tab") << "en-US" << "01012014" << true << QDate(2014, 1, 1);
        QTest::newRow("en-US, day first") << "en-US" << "31/01/2014" << false << none;
        QTest::newRow("en-US, no such day") << "en-US" << "02/30/2014" << false << none;
        QTest::newRow("en-US, before 2000, Tab") << "en-US" << "12/31/1999" << true << none;
        QTest::newRow("en-US, seven digits") << "en-US" << "1312014" << false << none;
        QTest::newRow("fr-CA") << "fr-CA" << "2014-01-31" << false << jan31;
        QTest::newRow("fr-CA, no separators") << "fr-CA" << "20140131" << false << jan31;
        QTest::newRow("fr-CA, month first") << "fr-CA" << "01/31/2014" << true << none;
        QTest::newRow("es-MX") << "es-MX" << "31/01/2014" << false << jan31;
        QTest::newRow("es-MX, no separators") << "es-MX" << "31012014" << true << jan31;
        QTest::newRow("es-MX, month first") << "es-MX" << "01/31/2014" << false << none;
        QTest::newRow("pt-BR") << "pt-BR" << "31/01/2014" << true << jan31;
        QTest::newRow("pt-BR, no separators") << "pt-BR" << "31012014" << false << jan31;
    }
    void typedDates()
    {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        QFETCH(bool, tab);
        QFETCH(QDate, date);
        const Language shown(language);
        MileageExportDialog dialog(logBook());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *to = child<ZWDateEdit>(&dialog, "dateEdit_2");
        auto *calendar = child<QCalendarWidget>(&dialog, "calendarWidget_2");
        auto *exportButton = child<QPushButton>(&dialog, "btnExport");
        const QDate before(2013, 6, 15);
        to->setDate(before);
        to->setFocus();
        to->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(to, typed);
        QCOMPARE(to->text(), typed);
        if (tab)
            child<QDateEdit>(&dialog, "dateEdit")->setFocus();
        else
            QTest::keyClick(to, Qt::Key_Return);
        if (date.isValid()) {
            QCOMPARE(to->date(), date);
            QCOMPARE(calendar->selectedDate(), date);
            QVERIFY(!to->isInvalid());
            QVERIFY(exportButton->isEnabled());
            return;
        }
        // Never another date than the one typed: the old one stays, the
        // text as typed, marked.
        QCOMPARE(to->date(), before);
        QCOMPARE(calendar->selectedDate(), before);
        QCOMPARE(to->text(), typed);
        QVERIFY(to->isInvalid());
        QVERIFY(!exportButton->isEnabled());
        // A click in the calendar mends it.
        calendar->setSelectedDate(QDate(2014, 2, 2));
        QCOMPARE(to->date(), QDate(2014, 2, 2));
        QVERIFY(!to->isInvalid());
        QVERIFY(exportButton->isEnabled());
    }

    // The reading rule alone: format, text, date (invalid: none).
    void readTyped_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("M/d/yyyy") << "M/d/yyyy" << "1/2/2014" << QDate(2014, 1, 2);
        QTest::newRow("any separators") << "M/d/yyyy" << " 01-02.2014 " << QDate(2014, 1, 2);
        QTest::newRow("digits") << "dd/MM/yyyy" << "02012014" << QDate(2014, 1, 2);
        QTest::newRow("two-digit year") << "dd/MM/yy" << "020114" << QDate(2014, 1, 2);
        QTest::newRow("year too short") << "M/d/yyyy" << "1/2/14" << QDate();
        QTest::newRow("day of three digits") << "M/d/yyyy" << "1/002/2014" << QDate();
        QTest::newRow("two fields") << "M/d/yyyy" << "1/2014" << QDate();
        QTest::newRow("four fields") << "M/d/yyyy" << "1/2/3/2014" << QDate();
        QTest::newRow("nine digits") << "M/d/yyyy" << "012020141" << QDate();
        QTest::newRow("empty") << "M/d/yyyy" << "" << QDate();
        QTest::newRow("a format with names") << "d MMM yyyy" << "2 1 2014" << QDate();
    }
    void readTyped()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QTEST(ZWDateEdit::readTyped(text, format), "date");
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
