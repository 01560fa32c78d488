// Set-up of the address-book page tests: the user's local address book
// written by a sqlite3 script (categories, POIs of the template serial and
// POI types), the edition in version.conf, a page inside a window that
// stands for the main window, with recording stand-ins for the main window,
// the message boxes and the share form, and the program's French catalogue.
#pragma once

#include "kittest.h"
#include "synctest.h"
#include "zwtest.h"

#include "ZWAddressBookWidget.h"
#include "ZWConfigureMgr.h"
#include "ZWFilterEdit.h"
#include "ZWSharePOIForm.h"
#include "SyncProgressbar.h"
#include "ZWTreeWidget.h"
#include "treeitems.h"
#include "ui_sharePoiDialog.h"
#include "ui_updatingPOIDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTranslator>
#include <memory>

namespace pagetest {

using namespace treeitems;

using synctest::mgr;

// The local book of "alice": two categories, one POI at the top level, two
// in "Family", one in the second category with a Brazilian address, all of
// the template serial "1" (no device is active); four POI types, the last
// one without a translation.
inline const QByteArray kBook =
    "insert into poitypes values(1,'Home',0,0,0,'');\n"
    "insert into poitypes values(2,'Work',0,0,1,'');\n"
    "insert into poitypes values(3,'Gas',0,9217,1,'');\n"
    "insert into poitypes values(4,'Tiki Bar',0,4000,1,'');\n"
    "insert into poicategories values(1,'Family','relatives',0);\n"
    "insert into poicategories values(2,'Trips <b>x</b>','tours & <i>more</i>',0);\n"
    "insert into addressbooks values(1,0,'Home',1,'12 Main St','','Irvine','CA','United States','92618',"
    "'555-0100',0,0,NULL,NULL,0,0,0,'1','');\n"
    "insert into addressbooks values(2,9217,'Mom',0,'3 Oak Ave','Apt 4','Toronto','ON','Canada','M5V 2T6',"
    "'555-0101',1,1,NULL,NULL,0,0,1,'1','');\n"
    "insert into addressbooks values(3,0,'Dad',2,'5 Elm Rd','','Austin','TX','United States','78701','',"
    "1,1,NULL,NULL,0,0,0,'1','');\n"
    "insert into addressbooks values(4,4000,'Office',0,'100 Av Paulista','','Sao Paulo','SP','Brazil',"
    "'01310-100','555-0102',2,1,NULL,NULL,0,0,0,'1','');\n";

// A field's text in a test's table that stands for no value: the field
// is left (or made) to show its caption.
inline const QString kCaption = QStringLiteral("<caption>");

// Types text into widget key by key, as a keyboard of its language does:
// QTest::keyClicks knows ASCII keys only.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The captions of a new POI's name, street 1, street 2, city and phone as
// the page and the add-to-address-book dialog show them in language
// ("en-US", "fr-CA", "es-MX", "pt-BR"): written out here, independent of
// the catalogues.
inline QStringList shownCaptions(const QString &language)
{
    if (language == QLatin1String("fr-CA"))
        return {"Nom", "Rue 1", "Rue 2", "Ville", QString::fromUtf8("Téléphone")};
    if (language == QLatin1String("es-MX"))
        return {"Nombre", "Calle 1", "Calle 2", "Ciudad", QString::fromUtf8("Teléfono")};
    if (language == QLatin1String("pt-BR"))
        return {"Nome", "Rua 1", "Rua 2", "Cidade", "Telefone"};
    return {"Name", "Street 1", "Street 2", "City", "Phone"};
}

// A postal code into a zip field, clicked as a user does: typed, or pasted
// from the system clipboard with Ctrl+V.
inline void enterPostalCode(QLineEdit *zip, const QString &code, bool pasted)
{
    QTest::mouseClick(zip, Qt::LeftButton);
    if (!QTest::qWaitFor([zip] { return QApplication::focusWidget() == zip; }))
        qWarning("the zip field did not take the focus");
    if (pasted) {
        QApplication::clipboard()->setText(code);
        QTest::keyClick(zip, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(zip, code);
    }
}

// A fresh book holding rows (kBook when null) under "alice_AB".
inline bool makeBook(const QByteArray &rows = kBook)
{
    QByteArray error;
    if (!synctest::makeLocalBook(rows, &error)) {
        qWarning("%s", error.constData());
        return false;
    }
    return true;
}

// The edition in version.conf; an empty text removes the key ("NA").
inline void setSku(const QString &sku)
{
    QSettings version(ZWConfigureMgr::programDir() + QStringLiteral("/version.conf"), QSettings::IniFormat);
    if (sku.isEmpty())
        version.remove(QStringLiteral("SKU"));
    else
        version.setValue(QStringLiteral("SKU"), sku);
}

// One of the program's catalogues (all layers' texts) by its language
// ("fr-CA", "es-MX", "pt-BR"; "en-US" is the source and installs none),
// installed for the life of the object.
class Language
{
public:
    bool install(const QString &language)
    {
        if (language == QLatin1String("en-US"))
            return true;
        const QString file = QStringLiteral("%1/%2/zw2_%3.qm")
                                 .arg(zwtest::path("ZW_PROGRAM_QM_DIR"), language, language.left(2));
        if (!m_translator.load(file))
            return false;
        QCoreApplication::installTranslator(&m_translator);
        m_installed = true;
        return true;
    }
    ~Language()
    {
        if (m_installed)
            QCoreApplication::removeTranslator(&m_translator);
    }

private:
    QTranslator m_translator;
    bool m_installed = false;
};

// The program's French catalogue.
class French : public Language
{
public:
    bool install() { return Language::install(QStringLiteral("fr-CA")); }
};

inline ZWUserProfile::DEVINFO device(const QString &sn, bool connected)
{
    ZWUserProfile::DEVINFO dev;
    dev.sSn = sn;
    dev.sName = QStringLiteral("Unit ") + sn;
    dev.bConnected = connected;
    return dev;
}

// What the page asked to show: message boxes (answered with answer) and
// share forms (recorded, not run).
struct Shown
{
    struct Box
    {
        QString text;
        int type = -1;
        QWidget *parent = nullptr;
    };
    struct Share
    {
        int kind = 0;
        QString title, name, street, street2, poi, message;
        QWidget *parent = nullptr;
    };
    QList<Box> boxes;
    QList<Share> shares;
    int answer = 0;
};

// A shown page of profile's book on dev inside a window of 1000 x 700.
struct PageFixture
{
    explicit PageFixture(const QString &profile = QStringLiteral("alice"),
                         const ZWUserProfile::DEVINFO &dev = device(QStringLiteral("SN100"), true), bool show = true)
    {
        // The search box starts as on a fresh install: no history left by an
        // earlier page or an earlier run of the tests.
        QFile::remove(ZWFilterEdit::historyPath());
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        page = new ZWAddressBookWidget(profile, dev, window.get(), &owner);
        page->resize(1000, 700);
        page->setMessageBoxRunner([this](QWidget *parent, const QString &text, int type) {
            shown.boxes.append({text, type, parent});
            return shown.answer;
        });
        page->setShareFormRunner([this](ZWSharePOIForm &form) {
            Shown::Share s;
            s.kind = form.kind();
            s.title = form.windowTitle();
            s.name = form.ui->nameLabel->text();
            s.street = form.ui->streetLabel->text();
            s.street2 = form.ui->street2Label->text();
            s.poi = form.ui->poiLabel->text();
            s.message = form.ui->msgLineEdit->text();
            s.parent = form.parentWidget();
            shown.shares.append(s);
        });
        if (show) {
            window->show();
            exposed = QTest::qWaitForWindowExposed(window.get());
            QCoreApplication::processEvents();
        }
    }
    ~PageFixture() { window.reset(); }

    // A widget of the page's own form (the panes reuse some names).
    template <typename T = QWidget> T *child(const char *name) const
    {
        for (T *found : page->findChildren<T *>(QLatin1String(name))) {
            bool inPane = false;
            for (QObject *up = found->parent(); up && up != page; up = up->parent())
                inPane = inPane || up->objectName().startsWith(QLatin1String("addPOI"));
            if (!inPane)
                return found;
        }
        qWarning("no child %s", name);
        return nullptr;
    }
    // A widget of one editor pane ("addPOIForm", "addPOIBrazilForm",
    // "addPOICategoryForm").
    template <typename T = QWidget> T *in(const char *pane, const char *name) const
    {
        QWidget *host = child<QWidget>(pane);
        T *found = host ? host->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!found)
            qWarning("no child %s in %s", name, pane);
        return found;
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    ZWTreeWidget *tree() const { return page->tree(); }
    QStackedWidget *stack() const { return child<QStackedWidget>("stackedWidget"); }
    // The pane shown: its object name, "" when none is visible.
    QString shownPane() const
    {
        QWidget *current = stack()->currentWidget();
        return current && current->isVisible() ? current->objectName() : QString();
    }
    // The tree item with that name in column 1, at any level; invalid for
    // none.
    QModelIndex item(const QString &name) const { return itemNamed(tree(), name); }
    // A user's press on the item's name (the tree opened first so it shows).
    void press(const QModelIndex &target) const
    {
        tree()->expandAll();
        tree()->scrollTo(target);
        const QRect cell = tree()->visualRect(target);
        const QPoint at(tree()->header()->sectionPosition(1) + 10, cell.center().y());
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    ZWAddressBookWidget *page = nullptr;
    RecordingOwner owner;
    Shown shown;
    bool exposed = true;
};

// The program log's lines written while the object lives (the log echoes
// each line as a debug message; the file itself may be rotated meanwhile).
class LogCapture
{
public:
    LogCapture()
    {
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    // The captured lines that end with one of tags, as the tags.
    QStringList tagsSeen(const QStringList &tags) const
    {
        QStringList seen;
        for (const QString &line : lines()) {
            for (const QString &tag : tags) {
                if (line.endsWith(tag))
                    seen << tag;
            }
        }
        return seen;
    }
    int count(const QString &needle) const
    {
        int n = 0;
        for (const QString &line : lines())
            n += line.contains(needle) ? 1 : 0;
        return n;
    }

private:
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (LogCapture *capture = current()) {
            if (type == QtDebugMsg) {
                QMutexLocker lock(&capture->m_mutex);
                capture->m_lines << message.trimmed();
            }
            if (capture->m_previous)
                capture->m_previous(type, context, message);
        }
    }

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// The address book's progress dialogs shown while it lives, each as the
// count line it was shown with ("(0/total)").
class ShownProgress : public QObject
{
public:
    ShownProgress() { qApp->installEventFilter(this); }
    ~ShownProgress() override { qApp->removeEventFilter(this); }
    ShownProgress(const ShownProgress &) = delete;
    ShownProgress &operator=(const ShownProgress &) = delete;

    QStringList counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<SyncProgressbar *>(watched))
                counts << dialog->ui->perLabel->text();
        }
        return false;
    }
};

// The combo box's item texts, in order.
inline QStringList texts(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The program's style sheet for the time of a picture, as the program
// sets it on the application.
class ProgramLook
{
public:
    ProgramLook() : m_before(qApp->styleSheet())
    {
        QFile sheet(zwtest::path("ZW_PROGRAM_STYLE_SHEET"));
        if (sheet.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    ~ProgramLook() { qApp->setStyleSheet(m_before); }

private:
    QString m_before;
};

inline QString screenshotDir()
{
    const QString dir = zwtest::path("ZW_BINARY_DIR", "/screenshots/addressbook");
    QDir().mkpath(dir);
    return dir;
}

// The last Edit-action call the page made on its main window, "" for none.
inline QString lastEditActions(const PageFixture &f)
{
    for (int i = int(f.owner.calls.size()) - 1; i >= 0; --i) {
        if (f.owner.calls.at(i).startsWith(QLatin1String("setEditActionsEnabled")))
            return f.owner.calls.at(i);
    }
    return QString();
}

} // namespace pagetest
