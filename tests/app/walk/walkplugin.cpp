// A user for the README's demo walk, loaded into the real ZwTray as a Qt
// generic plug-in (QT_QPA_GENERIC_PLUGINS=zwwalk, found in the "generic"
// folder of QT_PLUGIN_PATH). It knows the program through Qt alone: windows
// found by class and object name, buttons clicked, fields filled, trees and
// labels read. Each step waits on a condition with a deadline; what the
// walk saw goes to $ZW_WALK_RESULT one line at a time (fields split by
// tabs), and the test judges it, and the files, from outside. Linking the
// program's libraries here would give the process a second copy of its
// singletons, so this holds Qt only.
//
// $ZW_WALK_SCRIPT picks the walk: "first" (a clean program folder: welcome
// box, login, both devices registered, Sync, an edit, a new address synced
// offline and then online, the export) or "restart" (the next start: login,
// both trees, a hand-over from a second start). $ZW_WALK_UNIT and
// $ZW_WALK_PHONE are the demo devices' serials; the walk goes online once
// the test has made the file $ZW_WALK_ONLINE (web addresses pointed at its
// stand-in server).
#include <QAbstractAnimation>
#include <QApplication>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTextDocument>
#include <QTimer>
#include <QAbstractItemModel>
#include <QTreeView>
#include <QUrl>

#include <functional>

namespace {

// The role of an address's name in ZWTreeWidget's name column (its
// categories keep their names under another).
constexpr int kAddressNameRole = 0x1030;
// The address added from the menu.
constexpr const char *kNewAddress = "Corner Cafe";
// A step that has not met its condition by then has failed.
constexpr int kStepMs = 90000;

bool isA(const QObject *object, const char *className)
{
    return object && qstrcmp(object->metaObject()->className(), className) == 0;
}

QString plain(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText().simplified();
}

template<typename T> T *named(const QObject *parent, const char *name)
{
    return parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
}

// The first descendant of parent of the class.
QWidget *ofClass(const QWidget *parent, const char *className)
{
    if (!parent)
        return nullptr;
    for (QWidget *w : parent->findChildren<QWidget *>())
        if (isA(w, className))
            return w;
    return nullptr;
}

QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (isA(w, "ZW2MainDlg"))
            return w;
    return nullptr;
}

QListWidget *deviceColumn()
{
    return named<QListWidget>(mainWindow(), "deviceColumn");
}

// The device's page stack: a selection builds a new one and hides the old.
QWidget *pages()
{
    if (QWidget *window = mainWindow())
        for (QWidget *w : window->findChildren<QWidget *>(QStringLiteral("ZW_Toolbox")))
            if (w->isVisible())
                return w;
    return nullptr;
}

QWidget *addressBookPage()
{
    return ofClass(pages(), "ZWAddressBookWidget");
}

QTreeView *addressTree()
{
    QWidget *page = addressBookPage();
    return page ? page->findChild<QTreeView *>(QStringLiteral("treeWidget")) : nullptr;
}

QStringList addressNames()
{
    QStringList names;
    QTreeView *tree = addressTree();
    if (!tree)
        return names;
    const QAbstractItemModel *rows = tree->model();
    QModelIndexList open;
    for (int i = 0; i < rows->rowCount(); ++i)
        open << rows->index(i, 1);
    while (!open.isEmpty()) {
        const QModelIndex item = open.takeFirst();
        if (item.data(kAddressNameRole).isValid())
            names << item.data().toString();
        for (int i = 0; i < rows->rowCount(item.siblingAtColumn(0)); ++i)
            open << rows->index(i, 1, item.siblingAtColumn(0));
    }
    names.sort();
    return names;
}

int columnRow(const QString &serial)
{
    QListWidget *column = deviceColumn();
    for (int i = 0; column && i < column->count(); ++i)
        if (column->item(i)->data(Qt::WhatsThisRole).toString() == serial)
            return i;
    return -1;
}

// The dialogs and boxes open (the main window is a dialog too).
QList<QDialog *> shownDialogs()
{
    QList<QDialog *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible() && !isA(dialog, "ZW2MainDlg"))
            shown << dialog;
    return shown;
}

bool animating()
{
    QWidget *window = mainWindow();
    if (!window)
        return false;
    for (QAbstractAnimation *a : window->findChildren<QAbstractAnimation *>())
        if (a->state() == QAbstractAnimation::Running)
            return true;
    return false;
}

// Nothing open over the window, nothing moving in it, and back in the
// program's own loop: the flow that ran a dialog has returned from it.
bool idle()
{
    return shownDialogs().isEmpty() && !animating() && QThread::currentThread()->loopLevel() <= 1;
}

class Walker : public QObject
{
    Q_OBJECT

public:
    Walker()
        : m_result(qEnvironmentVariable("ZW_WALK_RESULT"))
        , m_unit(qEnvironmentVariable("ZW_WALK_UNIT"))
        , m_phone(qEnvironmentVariable("ZW_WALK_PHONE"))
    {
        if (!m_result.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            qWarning("zwwalk: cannot write %s", qPrintable(m_result.fileName()));
        // The folder the export shows, and any web page, come here rather
        // than to the desktop.
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "opened");
        const QString script = qEnvironmentVariable("ZW_WALK_SCRIPT");
        if (script == QLatin1String("first"))
            firstStart();
        else if (script == QLatin1String("restart"))
            restart();
        else
            fail(QStringLiteral("script"), script);
        connect(&m_tick, &QTimer::timeout, this, &Walker::tick);
        m_tick.start(20);
    }
    ~Walker() override
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

public slots:
    void opened(const QUrl &url)
    {
        m_opened << url.toString();
        write({QStringLiteral("opened"), url.toString()});
    }

private:
    struct Step
    {
        QString name;
        std::function<void()> act;    // once; whatever may open a dialog is queued
        std::function<bool()> done;   // polled on each tick
        std::function<void()> record; // once done
    };

    void write(const QStringList &fields)
    {
        m_result.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
        m_result.flush();
    }

    // A user's action, from the event loop rather than this tick, so that a
    // dialog it opens runs its own loop while the ticks go on.
    void later(std::function<void()> action) { QTimer::singleShot(0, this, std::move(action)); }
    void click(QAbstractButton *button, const QString &what)
    {
        if (!button) {
            m_why = QStringLiteral("no button ") + what;
            return;
        }
        QPointer<QAbstractButton> guard(button);
        later([guard] {
            if (guard)
                guard->click();
        });
    }

    // A menu command of the main window.
    void trigger(const char *action, const QString &what)
    {
        QPointer<QAction> found = named<QAction>(mainWindow(), action);
        if (!found) {
            m_why = QStringLiteral("no ") + what;
            return;
        }
        later([found] {
            if (found)
                found->trigger();
        });
    }

    void add(const QString &name, std::function<void()> act, std::function<bool()> done,
             std::function<void()> record = {})
    {
        m_steps.append({name, std::move(act), std::move(done), std::move(record)});
    }

    // ---- the steps

    void started()
    {
        add(QStringLiteral("start"), {},
            [] {
                QWidget *window = mainWindow();
                return window && window->isVisible() && deviceColumn() && deviceColumn()->count() >= 2 && pages()
                       && idle();
            },
            [this] {
                QStringList serials;
                QListWidget *column = deviceColumn();
                for (int i = 0; i < column->count(); ++i)
                    serials << column->item(i)->data(Qt::WhatsThisRole).toString();
                serials.sort();
                write({QStringLiteral("column"), serials.join(QLatin1Char(','))});
            });
    }

    void recordTree(const QString &serial)
    {
        QStringList fields{QStringLiteral("tree"), serial};
        write(fields + addressNames());
    }

    // A press on the device's row of the column.
    void select(const QString &serial)
    {
        add(QStringLiteral("select ") + serial,
            [this, serial] {
                QListWidget *column = deviceColumn();
                const int row = columnRow(serial);
                if (row < 0)
                    return;
                later([column = QPointer<QListWidget>(column), row] {
                    if (!column)
                        return;
                    const QRect cell = column->visualItemRect(column->item(row));
                    QTest::mouseClick(column->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
                });
            },
            [serial] {
                const int row = columnRow(serial);
                return row >= 0 && deviceColumn()->currentRow() == row && addressTree() && idle();
            },
            [this, serial] { recordTree(serial); });
    }

    // Sync on the page, every box answered by its first button; done once
    // the question and the answer after the run have come and gone.
    void sync(const QString &serial)
    {
        add(QStringLiteral("sync ") + serial,
            [this] {
                m_boxesAtAct = m_boxes;
                click(named<QPushButton>(addressBookPage(), "btnSync1"), QStringLiteral("btnSync1"));
            },
            [this] {
                auto *button = named<QPushButton>(addressBookPage(), "btnSync1");
                return m_boxes - m_boxesAtAct >= 2 && idle() && button && button->isEnabled();
            },
            [this, serial] { recordTree(serial); });
    }

    QWidget *entryPane() { return named<QWidget>(addressBookPage(), "addPOIForm"); }

    // An address pressed in the tree, Edit, a new name typed, Save.
    void rename(const QString &from, const QString &to)
    {
        add(QStringLiteral("press ") + from,
            [this, from] {
                QTreeView *tree = addressTree();
                const QAbstractItemModel *rows = tree ? tree->model() : nullptr;
                const QModelIndex item =
                    rows ? rows->match(rows->index(0, 1), Qt::DisplayRole, from, 1, Qt::MatchExactly | Qt::MatchRecursive)
                               .value(0)
                         : QModelIndex();
                if (!item.isValid()) {
                    m_why = QStringLiteral("no entry ") + from;
                    return;
                }
                tree->expandAll();
                tree->scrollTo(item);
                const QPoint at(tree->header()->sectionPosition(1) + 10, tree->visualRect(item).center().y());
                later([tree = QPointer<QTreeView>(tree), at] {
                    if (tree)
                        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                });
            },
            [this, from] {
                auto *name = named<QLineEdit>(entryPane(), "edtName");
                auto *save = named<QPushButton>(entryPane(), "btnSave");
                return name && save && name->text() == from && save->text() == QLatin1String("Edit") && idle();
            });
        add(QStringLiteral("edit ") + from,
            [this] { click(named<QPushButton>(entryPane(), "btnSave"), QStringLiteral("Edit")); },
            [this] {
                auto *save = named<QPushButton>(entryPane(), "btnSave");
                return save && save->text() == QLatin1String("Save") && idle();
            });
        add(QStringLiteral("save ") + to,
            [this, to] {
                auto *name = named<QLineEdit>(entryPane(), "edtName");
                if (!name) {
                    m_why = QStringLiteral("no name field");
                    return;
                }
                name->selectAll();
                QTest::keyClicks(name, to);
                click(named<QPushButton>(entryPane(), "btnSave"), QStringLiteral("Save"));
            },
            [to] { return addressNames().contains(to) && idle(); });
    }

    // File > New Address, the form filled and added.
    void newAddress(const QString &serial)
    {
        add(QStringLiteral("new address"),
            [this] { trigger("newPoiAct", QStringLiteral("File > New Address")); },
            [] { return addressNames().contains(QLatin1String(kNewAddress)) && idle(); },
            [this, serial] { recordTree(serial); });
    }

    // Until the test has pointed the program folder at its stand-in.
    void goOnline()
    {
        add(QStringLiteral("online"), {}, [] { return QFile::exists(qEnvironmentVariable("ZW_WALK_ONLINE")); });
    }

    // Device Information's Export, the dates of the log book's month.
    void exportMileage()
    {
        add(QStringLiteral("device information"),
            [this] {
                QAbstractButton *tab = nullptr;
                for (auto *b : pages()->findChildren<QPushButton *>(QStringLiteral("devicePage_Tab")))
                    if (b->text() == QLatin1String("Device Information"))
                        tab = b;
                click(tab, QStringLiteral("Device Information"));
            },
            [] {
                QWidget *page = ofClass(pages(), "ZWDeviceWidget");
                auto *button = named<QPushButton>(page, "btnExport");
                return button && button->isVisible() && button->isEnabled() && idle();
            });
        add(QStringLiteral("export"),
            [this] {
                m_boxesAtAct = m_boxes;
                click(named<QPushButton>(ofClass(pages(), "ZWDeviceWidget"), "btnExport"), QStringLiteral("Export"));
            },
            [this] { return !m_opened.isEmpty() && m_boxes > m_boxesAtAct && idle(); });
    }

    // The window minimised; a second start of the program brings it back.
    void handOver()
    {
        add(QStringLiteral("hand-over"),
            [this] {
                mainWindow()->showMinimized();
                write({QStringLiteral("minimized")});
            },
            [] {
                QWidget *window = mainWindow();
                return window && window->isVisible() && !(window->windowState() & Qt::WindowMinimized);
            },
            [this] { write({QStringLiteral("restored")}); });
    }

    // File > Exit, as the user ends the program.
    void exitProgram()
    {
        add(QStringLiteral("exit"),
            [this] {
                write({QStringLiteral("done")});
                trigger("exitAct", QStringLiteral("File > Exit"));
            },
            [] { return false; });
    }

    void firstStart()
    {
        started();
        select(m_unit);
        sync(m_unit);
        select(m_phone);
        sync(m_phone);
        select(m_unit);
        rename(QStringLiteral("Place 3"), QStringLiteral("Place 3 Renamed"));
        sync(m_unit);
        select(m_phone);
        newAddress(m_phone);
        sync(m_phone); // offline: the new address waits
        goOnline();
        sync(m_phone);
        select(m_unit);
        sync(m_unit);
        exportMileage();
        exitProgram();
    }

    void restart()
    {
        started();
        select(m_unit);
        select(m_phone);
        handOver();
        exitProgram();
    }

    // ---- the dialogs, answered as they show

    void answer(QDialog *dialog)
    {
        const QString className = QLatin1String(dialog->metaObject()->className());
        if (className == QLatin1String("ZWMessageBox")) {
            ++m_boxes;
            const QLabel *text = named<QLabel>(dialog, "msg");
            write({QStringLiteral("box"), text ? plain(text->text()) : QString()});
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->isVisible() && button->isEnabled()) {
                    click(button, QStringLiteral("box"));
                    return;
                }
            }
            write({QStringLiteral("fail"), QStringLiteral("box"), QStringLiteral("no button")});
        } else if (className == QLatin1String("ZWLoginForm")) {
            write({QStringLiteral("dialog"), className});
            click(named<QPushButton>(dialog, "btnLogin_2"), QStringLiteral("login Cancel"));
        } else if (className == QLatin1String("ZWRegisterPNDForm")) {
            const auto *name = named<QLineEdit>(dialog, "nameLineEdit");
            write({QStringLiteral("dialog"), className, name ? name->text() : QString()});
            click(named<QPushButton>(dialog, "btnRegister"), QStringLiteral("register OK"));
        } else if (className == QLatin1String("ZWNewPoiForm")) {
            write({QStringLiteral("dialog"), className});
            const auto fill = [dialog](const char *field, const char *text) {
                if (auto *edit = named<QLineEdit>(dialog, field)) {
                    edit->selectAll();
                    QTest::keyClicks(edit, QLatin1String(text));
                }
            };
            fill("poiName", kNewAddress);
            fill("addressLine1", "9 Elm St");
            fill("city", "Tustin");
            click(named<QPushButton>(dialog, "btnPoiAdd"), QStringLiteral("new address Add"));
        } else if (className == QLatin1String("MileageExportDialog")) {
            // Step 5 by hand: the From field clicked and its date typed,
            // Tab, the To date typed into whatever has the focus, Tab.
            auto *from = named<QDateEdit>(dialog, "dateEdit");
            auto *to = named<QDateEdit>(dialog, "dateEdit_2");
            const auto type = [](const QString &keys) {
                if (QWidget *focus = QApplication::focusWidget()) {
                    QTest::keyClicks(focus, keys);
                    QTest::keyClick(focus, Qt::Key_Tab);
                }
            };
            if (from && to) {
                QTest::mouseClick(from->findChild<QLineEdit *>(), Qt::LeftButton);
                type(QStringLiteral("01/01/2014"));
                type(QStringLiteral("01/31/2014"));
                write({QStringLiteral("dates"), from->date().toString(Qt::ISODate), to->date().toString(Qt::ISODate)});
            }
            write({QStringLiteral("dialog"), className});
            click(named<QPushButton>(dialog, "btnExport"), QStringLiteral("dialog Export"));
        } else {
            // Progress and the like: they close by themselves.
            write({QStringLiteral("window"), className});
        }
    }

    void answerDialogs()
    {
        m_seen.removeIf([](const QPointer<QDialog> &d) { return !d || !d->isVisible(); });
        for (QDialog *dialog : shownDialogs()) {
            if (m_seen.contains(dialog))
                continue;
            // Typed keys reach a window that has the keyboard, as the
            // user's click into it gives it.
            if (dialog->inherits("MileageExportDialog") && !dialog->isActiveWindow()) {
                dialog->activateWindow();
                continue;
            }
            m_seen.append(dialog);
            answer(dialog);
        }
    }

    void tick()
    {
        if (m_failed) {
            // Out of every loop, once the program runs one.
            if (QThread::currentThread()->loopLevel() >= 1)
                QCoreApplication::exit(3);
            return;
        }
        if (m_index < m_steps.size() && !m_acted) {
            Step &step = m_steps[m_index];
            m_acted = true;
            m_why.clear();
            m_clock.start();
            write({QStringLiteral("step"), step.name});
            if (step.act)
                step.act();
            return;
        }
        answerDialogs();
        if (m_index >= m_steps.size())
            return;
        Step &step = m_steps[m_index];
        if (step.done()) {
            if (step.record)
                step.record();
            ++m_index;
            m_acted = false;
            return;
        }
        if (m_clock.elapsed() > kStepMs)
            fail(step.name, m_why);
    }

    // The walk ends here, and the program with it.
    void fail(const QString &step, const QString &why)
    {
        m_failed = true;
        write({QStringLiteral("fail"), step, why});
    }

    QFile m_result;
    QString m_unit;
    QString m_phone;
    QTimer m_tick;
    QList<Step> m_steps;
    qsizetype m_index = 0;
    bool m_acted = false;
    bool m_failed = false;
    QElapsedTimer m_clock;
    QString m_why;
    QList<QPointer<QDialog>> m_seen;
    int m_boxes = 0;
    int m_boxesAtAct = 0;
    QStringList m_opened;
};

} // namespace

class WalkPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "walkplugin.json")

public:
    QObject *create(const QString &key, const QString &) override
    {
        return key.compare(QLatin1String("zwwalk"), Qt::CaseInsensitive) == 0 ? new Walker : nullptr;
    }
};

#include "walkplugin.moc"
