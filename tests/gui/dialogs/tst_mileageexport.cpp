// The mileage export dialog: date fields and calendars follow each other,
// nothing before 2000, calendars and fields in the program's language, each
// calendar's highlight and first weekday at open, dates typed whole into a
// field reached by a click or by Tab (and the rule that reads them), Tab
// and Enter in the fields, Ctrl+A before a typed date, the arrows, the
// export's message per result (a reversed range refused, the dialog kept,
// in each language), the report folder opened only after success, Cancel,
// the dialog destroyed with a date pending, and the pictures in en-US and
// fr-CA.
#include "MileageExportDialog.h"
#include "ZWDateEdit.h"
#include "ZWDemoUnitFiles.h"
#include "dialogstest.h"
#include "zwUrlOpener.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <memory>
#include <utility>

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

// Shown with the keyboard's focus, as the user's window has it.
bool showActive(QDialog &dialog)
{
    dialog.show();
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

// The To field reached as a user reaches it: clicked, or by Tab from From.
bool reachTo(QDialog &dialog, bool click)
{
    auto *from = child<ZWDateEdit>(&dialog, "dateEdit");
    auto *to = child<ZWDateEdit>(&dialog, "dateEdit_2");
    if (click) {
        QTest::mouseClick(to->findChild<QLineEdit *>(), Qt::LeftButton);
    } else {
        from->setFocus();
        if (!QTest::qWaitFor([from] { return from->hasFocus(); }))
            return false;
        QTest::keyClick(from, Qt::Key_Tab);
    }
    return QTest::qWaitFor([to] { return to->hasFocus(); });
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
        QTest::addColumn<bool>("closed"); // else the dialog stays with the dates
        const QDate jan1 = day("2014-01-01"), jan31 = day("2014-01-31");
        const QString reversed =
            QStringLiteral("The From date is after the To date. Please choose a From date on or before the To date.");
        QTest::newRow("written") << "unit" << jan1 << jan31 << "Your mileage report has been successfully created."
                                 << true << true;
        QTest::newRow("first day after the last") << "unit" << jan31 << jan1 << reversed << false << false;
        QTest::newRow("first day after the last, log book gone") << "missing" << jan31 << jan1 << reversed << false
                                                                 << false;
        QTest::newRow("one day without data") << "unit" << day("2013-01-01") << day("2013-01-01")
                                              << "The dates you selected did not contain any mileage data." << false
                                              << true;
        QTest::newRow("log book gone") << "missing" << jan1 << jan31
                                       << "There doesn't appear to be any mileage data on this device." << false
                                       << true;
        QTest::newRow("not a log book") << "plain" << jan1 << jan31
                                        << "There doesn't appear to be any mileage data on this device." << false
                                        << true;
    }

    void exports()
    {
        QFETCH(QString, book);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        QFETCH(bool, opened);
        QFETCH(bool, closed);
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
        QCOMPARE(dialog.result(), closed ? int(QDialog::Accepted) : 0);
        QCOMPARE(dialog.isVisible(), !closed);
        QCOMPARE(dialog.windowOpacity(), 1.0); // in sight behind its box until it closed
        if (!closed) {
            // The dates as the user left them, nothing written.
            QCOMPARE(child<QDateEdit>(&dialog, "dateEdit")->date(), from);
            QCOMPARE(child<QDateEdit>(&dialog, "dateEdit_2")->date(), to);
            QVERIFY(!QFileInfo::exists(folder));
        }
    }

    // A From date after the To date, typed as the user types them, is
    // refused with a box that says so in each language; the dialog stays,
    // and the dates mended export.
    void reversedRangeRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("from"); // typed, in the language's format
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("en-US") << "en-US" << "01/31/2014" << "01/01/2014"
                               << "The From date is after the To date. Please choose a From date on or before the To "
                                  "date.";
        QTest::newRow("fr-CA") << "fr-CA" << "2014-01-31" << "2014-01-01"
                               << QString::fromUtf8("La date « Du » est postérieure à la date « Au ». Choisissez une "
                                                    "date « Du » antérieure ou égale à la date « Au ».");
        QTest::newRow("es-MX") << "es-MX" << "31/01/2014" << "01/01/2014"
                               << QString::fromUtf8("La fecha “Desde” es posterior a la fecha “Hasta”. Elija una "
                                                    "fecha “Desde” anterior o igual a la fecha “Hasta”.");
        QTest::newRow("pt-BR") << "pt-BR" << "31/01/2014" << "01/01/2014"
                               << QString::fromUtf8("A data “De” é posterior à data “Até”. Escolha uma data “De” "
                                                    "anterior ou igual à data “Até”.");
    }
    void reversedRangeRefused()
    {
        QFETCH(QString, language);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        const Language shown(language);
        Boxes boxes;
        MileageExportDialog dialog(logBook());
        QVERIFY(showActive(dialog));
        auto *fromField = child<ZWDateEdit>(&dialog, "dateEdit");
        auto *toField = child<ZWDateEdit>(&dialog, "dateEdit_2");
        QTest::mouseClick(fromField->findChild<QLineEdit *>(), Qt::LeftButton);
        QTRY_VERIFY(fromField->hasFocus());
        QTest::keyClicks(fromField, from);
        QTest::keyClick(fromField, Qt::Key_Tab);
        QTest::keyClicks(toField, to);
        QTest::keyClick(toField, Qt::Key_Tab);
        QCOMPARE(fromField->date(), QDate(2014, 1, 31));
        QCOMPARE(toField->date(), QDate(2014, 1, 1));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnExport"), Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("<p align=center><font size=4>%1<br><br>").arg(message)});
        QVERIFY(dialog.isVisible());
        QVERIFY(m_opener.opened.isEmpty());

        // Mended: the two dates typed the other way round.
        QTest::mouseClick(fromField->findChild<QLineEdit *>(), Qt::LeftButton);
        QTRY_VERIFY(fromField->hasFocus());
        QTest::keyClicks(fromField, to);
        QTest::keyClick(fromField, Qt::Key_Tab);
        QTest::keyClicks(toField, from);
        QTest::keyClick(toField, Qt::Key_Tab);
        QTest::mouseClick(child<QPushButton>(&dialog, "btnExport"), Qt::LeftButton);
        QCOMPARE(boxes.texts.size(), 2);
        QCOMPARE(boxes.texts.last(), MileageExportDialog::resultMessage(ZWCtrlMgr::MileageWritten));
        QCOMPARE(m_opener.opened.size(), 1);
        QVERIFY(!dialog.isVisible());
    }

    // Ctrl+A in a date field selects its whole text wherever the cursor
    // stood, so the date typed next is taken as typed, in each language.
    void selectAllThenType_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("toField"); // else the From field
        QTest::addColumn<QString>("typed");
        QTest::newRow("en-US, To") << "en-US" << true << "01/31/2014";
        QTest::newRow("en-US, From") << "en-US" << false << "01/31/2014";
        QTest::newRow("fr-CA, To") << "fr-CA" << true << "2014-01-31";
        QTest::newRow("es-MX, From") << "es-MX" << false << "31/01/2014";
        QTest::newRow("pt-BR, To") << "pt-BR" << true << "31/01/2014";
    }
    void selectAllThenType()
    {
        QFETCH(QString, language);
        QFETCH(bool, toField);
        QFETCH(QString, typed);
        const Language shown(language);
        Boxes boxes;
        MileageExportDialog dialog(logBook());
        QVERIFY(showActive(dialog));
        auto *field = child<ZWDateEdit>(&dialog, toField ? "dateEdit_2" : "dateEdit");
        auto *line = field->findChild<QLineEdit *>();
        field->setDate(QDate(2026, 12, 26));
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        // The cursor inside the text, nothing selected.
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_Left);
        QVERIFY(!line->hasSelectedText());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(line->selectedText(), field->text());
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(field->date(), QDate(2014, 1, 31));
        QVERIFY(!field->isInvalid());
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

    // A date typed whole into a field reached as a user reaches it (a
    // click, or Tab from the field before), in the field's display format
    // of the language, with or without its separators, is taken as typed;
    // one that names no date stays as typed, shown invalid, the date
    // unchanged and Export closed, until a readable one follows. Reaching
    // the field selects its whole text, so typing replaces it. Typed, then
    // Enter or Tab.
    void typedDates_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("click"); // reached by a click, else by Tab
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tab"); // leave the field by Tab, else Enter
        QTest::addColumn<QDate>("date"); // invalid: not taken
        const QDate jan1(2014, 1, 1), jan31(2014, 1, 31);
        const QDate none;
        for (const bool click : {false, true}) {
            const char *how = click ? "click" : "Tab";
            QTest::addRow("en-US, %s", how) << "en-US" << click << "01/01/2014" << false << jan1;
            QTest::addRow("en-US, %s, Tab", how) << "en-US" << click << "01/31/2014" << true << jan31;
            QTest::addRow("fr-CA, %s", how) << "fr-CA" << click << "2014-01-01" << false << jan1;
            QTest::addRow("fr-CA, %s, Tab", how) << "fr-CA" << click << "2014-01-31" << true << jan31;
            QTest::addRow("es-MX, %s", how) << "es-MX" << click << "01/01/2014" << false << jan1;
            QTest::addRow("es-MX, %s, Tab", how) << "es-MX" << click << "31/01/2014" << true << jan31;
            QTest::addRow("pt-BR, %s", how) << "pt-BR" << click << "01/01/2014" << true << jan1;
            QTest::addRow("pt-BR, %s, Enter", how) << "pt-BR" << click << "31/01/2014" << false << jan31;
        }
        QTest::newRow("en-US, short parts") << "en-US" << true << "1/31/2014" << false << jan31;
        QTest::newRow("en-US, no separators") << "en-US" << false << "01312014" << false << jan31;
        QTest::newRow("en-US, no separators, Tab") << "en-US" << true << "01012014" << true << jan1;
        QTest::newRow("en-US, day first") << "en-US" << true << "31/01/2014" << false << none;
        QTest::newRow("en-US, no such day") << "en-US" << false << "02/30/2014" << false << none;
        QTest::newRow("en-US, before 2000, Tab") << "en-US" << true << "12/31/1999" << true << none;
        QTest::newRow("en-US, seven digits") << "en-US" << false << "1312014" << false << none;
        QTest::newRow("fr-CA, no separators") << "fr-CA" << true << "20140131" << false << jan31;
        QTest::newRow("fr-CA, month first") << "fr-CA" << false << "01/31/2014" << true << none;
        QTest::newRow("fr-CA, month first, click") << "fr-CA" << true << "01/31/2014" << false << none;
        QTest::newRow("es-MX, no separators") << "es-MX" << false << "31012014" << true << jan31;
        QTest::newRow("es-MX, month first") << "es-MX" << true << "01/31/2014" << false << none;
        QTest::newRow("pt-BR, no separators") << "pt-BR" << true << "31012014" << false << jan31;
        QTest::newRow("pt-BR, month first, Tab") << "pt-BR" << false << "12/31/2014" << true << none;
    }
    void typedDates()
    {
        QFETCH(QString, language);
        QFETCH(bool, click);
        QFETCH(QString, typed);
        QFETCH(bool, tab);
        QFETCH(QDate, date);
        const Language shown(language);
        Boxes boxes;
        MileageExportDialog dialog(logBook());
        QVERIFY(showActive(dialog));
        auto *to = child<ZWDateEdit>(&dialog, "dateEdit_2");
        auto *calendar = child<QCalendarWidget>(&dialog, "calendarWidget_2");
        auto *exportButton = child<QPushButton>(&dialog, "btnExport");
        auto *line = to->findChild<QLineEdit *>();
        const QDate before(2013, 6, 15);
        to->setDate(before);
        QVERIFY(reachTo(dialog, click));
        // Reached: the whole text is selected, so typing replaces it.
        QCOMPARE(line->selectedText(), to->text());
        QTest::keyClicks(to, typed);
        QCOMPARE(to->text(), typed);
        if (tab) {
            QTest::keyClick(to, Qt::Key_Tab);
            QVERIFY(!to->hasFocus());
        } else {
            QTest::keyClick(to, Qt::Key_Return);
            QVERIFY(to->hasFocus());
        }
        // Neither key closes the dialog or exports.
        QVERIFY(dialog.isVisible());
        QVERIFY(boxes.texts.isEmpty());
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

    // Both dates typed as the user types them: From clicked (it has had
    // the focus since the dialog came), typed, Tab, To typed, Enter. Enter
    // in a field finishes its date and keeps the dialog open, once more
    // does nothing more; Enter on Export exports those dates.
    void bothDatesTyped()
    {
        const Language shown(QStringLiteral("en-US"));
        Boxes boxes;
        MileageExportDialog dialog(logBook());
        QVERIFY(showActive(dialog));
        auto *from = child<ZWDateEdit>(&dialog, "dateEdit");
        auto *to = child<ZWDateEdit>(&dialog, "dateEdit_2");
        auto *exportButton = child<QPushButton>(&dialog, "btnExport");
        QTest::mouseClick(from->findChild<QLineEdit *>(), Qt::LeftButton);
        QTRY_VERIFY(from->hasFocus());
        QTest::keyClicks(from, QStringLiteral("01/01/2014"));
        QTest::keyClick(from, Qt::Key_Tab);
        QVERIFY(to->hasFocus());
        QTest::keyClicks(to, QStringLiteral("01/31/2014"));
        QTest::keyClick(to, Qt::Key_Return);
        QCOMPARE(from->date(), QDate(2014, 1, 1));
        QCOMPARE(to->date(), QDate(2014, 1, 31));
        QCOMPARE(from->text(), QStringLiteral("1/1/2014"));
        QVERIFY(dialog.isVisible());
        QVERIFY(boxes.texts.isEmpty());
        // Enter once more in the field does nothing more.
        QTest::keyClick(to, Qt::Key_Enter);
        QVERIFY(dialog.isVisible());
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(to->date(), QDate(2014, 1, 31));

        exportButton->setFocus();
        QTest::keyClick(exportButton, Qt::Key_Return);
        QCOMPARE(boxes.texts, QStringList{MileageExportDialog::resultMessage(ZWCtrlMgr::MileageWritten)});
        QCOMPARE(m_opener.opened.size(), 1);
        QVERIFY(!dialog.isVisible());
    }

    // The dialog destroyed while a typed date waits unfinished in the
    // focused field: the focus leaving it as the dialog goes finishes or
    // marks the date, and nothing of that reaches the dialog's own members
    // by then (the sanitizers judge).
    void destroyedWithADatePending_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a date") << "01/01/2014";
        QTest::newRow("no date") << "13/45/2014";
    }
    void destroyedWithADatePending()
    {
        QFETCH(QString, typed);
        auto dialog = std::make_unique<MileageExportDialog>(logBook());
        QVERIFY(showActive(*dialog));
        QVERIFY(reachTo(*dialog, true));
        QPointer<ZWDateEdit> to = child<ZWDateEdit>(dialog.get(), "dateEdit_2");
        QTest::keyClicks(to, typed);
        QCOMPARE(to->text(), typed);
        dialog.reset();
        QVERIFY(to.isNull());
    }

    // Reached by a click or by Tab (its whole text selected, the cursor at
    // its end), the arrow keys and the field's arrow buttons still step a
    // section: the last one, the year in en-US, the day in fr-CA.
    void arrowsStep_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("click");
        QTest::addColumn<QDate>("stepped"); // from 15 June 2013, one step up
        QTest::newRow("en-US, Tab") << "en-US" << false << QDate(2014, 6, 15);
        QTest::newRow("en-US, click") << "en-US" << true << QDate(2014, 6, 15);
        QTest::newRow("fr-CA, Tab") << "fr-CA" << false << QDate(2013, 6, 16);
        QTest::newRow("es-MX, click") << "es-MX" << true << QDate(2014, 6, 15);
    }
    void arrowsStep()
    {
        QFETCH(QString, language);
        QFETCH(bool, click);
        QFETCH(QDate, stepped);
        const Language shown(language);
        MileageExportDialog dialog(logBook());
        QVERIFY(showActive(dialog));
        auto *to = child<ZWDateEdit>(&dialog, "dateEdit_2");
        to->setDate(QDate(2013, 6, 15));
        QVERIFY(reachTo(dialog, click));
        QTest::keyClick(to, Qt::Key_Up);
        QCOMPARE(to->date(), stepped);
        QTest::keyClick(to, Qt::Key_Down);
        QCOMPARE(to->date(), QDate(2013, 6, 15));
        // The up arrow button, by the mouse.
        QStyleOptionSpinBox option;
        option.initFrom(to);
        option.subControls = QStyle::SC_SpinBoxUp;
        option.buttonSymbols = to->buttonSymbols();
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect up = to->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, to);
        QVERIFY(!up.isEmpty());
        QTest::mouseClick(to, Qt::LeftButton, {}, up.center());
        QCOMPARE(to->date(), stepped);
        QVERIFY(!to->isInvalid());
    }

    // Whenever the dialog opens, each calendar highlights the day its field
    // shows, in the column of that day of the week, and the week starts on
    // the day the language's locale starts it on, whatever the system's.
    void calendarSelectionAtOpen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("firstDay"); // Qt::DayOfWeek
        QTest::addColumn<QString>("firstColumn"); // its name in the header
        QTest::newRow("en-US") << "en-US" << int(Qt::Sunday) << "Sun";
        QTest::newRow("fr-CA") << "fr-CA" << int(Qt::Sunday) << "dim.";
        QTest::newRow("es-MX") << "es-MX" << int(Qt::Sunday) << "dom";
        QTest::newRow("pt-BR") << "pt-BR" << int(Qt::Sunday) << "dom.";
    }
    void calendarSelectionAtOpen()
    {
        QFETCH(QString, language);
        QFETCH(int, firstDay);
        const Language shown(language);
        // The system's locale starts its week on Monday (LANG=C.UTF-8).
        const QLocale system;
        QLocale::setDefault(QLocale::c());
        MileageExportDialog dialog(logBook());
        QLocale::setDefault(system);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const auto &[field, name] : {std::pair{"dateEdit", "calendarWidget"}, {"dateEdit_2", "calendarWidget_2"}}) {
            const QDate date = child<QDateEdit>(&dialog, field)->date();
            auto *calendar = child<QCalendarWidget>(&dialog, name);
            QCOMPARE(calendar->selectedDate(), date);
            QCOMPARE(int(calendar->firstDayOfWeek()), firstDay);
            auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
            const QModelIndexList selected = view->selectionModel()->selectedIndexes();
            QCOMPARE(selected.size(), 1);
            const QModelIndex cell = selected.first();
            // The highlighted cell shows the field's day, under its weekday.
            QCOMPARE(view->model()->data(cell).toString(), QString::number(date.day()));
            QCOMPARE(cell.column(), (date.dayOfWeek() - firstDay + 7) % 7);
            QTEST(view->model()->data(view->model()->index(0, 0)).toString(), "firstColumn");
        }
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
