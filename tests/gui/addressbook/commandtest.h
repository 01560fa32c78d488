// Set-up of the tests of the page's validation and Sync commands: rows of
// the local address book written as SQL, the stand-in geocoder answering
// each request in turn (a found, a not-found, a late reply), what the page
// showed (its message boxes and its list of failed addresses), and rows
// read back with the sqlite3 shell.
#pragma once

#include "pagetest.h"

#include "ZWMessageScrollBox.h"
#include "zepWebInterface.h"

#include "ProgressValidateThread.h"

#include <QSemaphore>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>

namespace commandtest {

using synctest::localBook;
using synctest::mgr;
using synctest::serial;
using synctest::sqlite3;
using synctest::sqlText;

// Where the stand-in geocoder places every address it finds.
constexpr double kLat = 33.686;
constexpr double kLon = -117.826;

// One addressbooks row "id;SN;name;address1;city;needValidate" ("@" the
// unit's serial), state "CA", sync 1, no position unless lat is given.
inline QByteArray bookRow(const QString &fields, const QString &lat = QStringLiteral("NULL"),
                          const QString &lon = QStringLiteral("NULL"), const QString &uid = QString())
{
    const QStringList f = fields.split(QLatin1Char(';'));
    return QStringLiteral("insert into addressbooks values(%1, 0, %2, 1, %3, '', %4, 'CA', 'United States', "
                          "'92618', '555-0100', 0, 0, %5, %6, 0, 0, %7, %8, %9);\n")
        .arg(f.value(0), sqlText(f.value(2)), sqlText(f.value(3)), sqlText(f.value(4)), lon, lat, f.value(5),
             sqlText(synctest::expandSerial(f.value(1))), sqlText(uid))
        .toUtf8();
}

// The rows "id|SN|name|needValidate|lat|lon|uid" in id order, the template
// row first, then by serial (the unit's serial as "@").
inline QStringList rows()
{
    const QString out = QString::fromUtf8(
        sqlite3(localBook(), "select id, SN, name, needValidate, lat, lon, uid from addressbooks order by id, SN <> '1', SN;"));
    return out.isEmpty() ? QStringList() : QString(out).replace(serial(), QStringLiteral("@")).split('\n');
}

// A row as validation leaves it: needValidate 0, the geocoder's position
// and the identity of name there.
inline QString validated(const QString &id, const QString &sn, const QString &name)
{
    return QStringLiteral("%1|%2|%3|0|%4|%5|%6")
        .arg(id, sn, name, QString::number(kLat), QString::number(kLon), synctest::identity(name, kLat, kLon));
}
// A row without position or identity, at needValidate state.
inline QString unplaced(const QString &id, const QString &sn, const QString &name, const QString &state)
{
    return QStringLiteral("%1|%2|%3|%4|||").arg(id, sn, name, state);
}

// Calls fn with each debug message (the program log's echo) on the thread
// that writes it, for the life of the object.
class LogHook
{
public:
    explicit LogHook(std::function<void(const QString &)> fn) : m_fn(std::move(fn))
    {
        current() = this;
        m_previous = qInstallMessageHandler(&LogHook::handle);
    }
    ~LogHook()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogHook(const LogHook &) = delete;
    LogHook &operator=(const LogHook &) = delete;

private:
    static LogHook *&current()
    {
        static LogHook *hook = nullptr;
        return hook;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        LogHook *hook = current();
        if (hook && type == QtDebugMsg)
            hook->m_fn(message);
        if (hook && hook->m_previous)
            hook->m_previous(type, context, message);
    }

    std::function<void(const QString &)> m_fn;
    QtMessageHandler m_previous = nullptr;
};

// Holds the page's validation worker after its row-th row until atGui has
// run on the GUI thread. atGui is queued after the page's own receivers of
// that row's Processing (the dialog's count among them), so it sees the
// dialog as the user does; the worker goes on once atGui has returned.
class HoldWorker
{
public:
    HoldWorker(int row, std::function<void()> atGui)
        : m_row(row), m_atGui(std::move(atGui)),
          m_hook([this](const QString &line) {
              // Written on the worker once the page has made its connections.
              if (!line.contains(QLatin1String("[ProgressValidateThread][getVaildateItems]total =")))
                  return;
              auto *worker = qobject_cast<ProgressValidateThread *>(QThread::currentThread());
              if (!worker)
                  return;
              QObject::connect(
                  worker, &ProgressValidateThread::Processing, &m_gui,
                  [this](int, int n) {
                      if (n != m_row)
                          return;
                      QMetaObject::invokeMethod(
                          &m_gui,
                          [this] {
                              m_atGui();
                              m_done.release();
                          },
                          Qt::QueuedConnection);
                      m_done.tryAcquire(1, 60000);
                  },
                  Qt::DirectConnection);
          })
    {
    }

private:
    const int m_row;
    const std::function<void()> m_atGui;
    QObject m_gui;
    QSemaphore m_done;
    LogHook m_hook;
};

// The stand-in's answers to the geocoding requests, one per request in turn
// (the last repeats): "found", "none" (no address), "late" (after the
// client's time-out: the server counts as busy). Modes of the probes as
// synctest::Geocoder::use ("match" works for all of the three).
inline bool answer(synctest::Geocoder &geo, const QString &mode, const QStringList &replies)
{
    if (!geo.use(mode))
        return false;
    if (replies.isEmpty())
        return true;
    QList<WebStandIn::Reply> list;
    for (const QString &reply : replies) {
        WebStandIn::Reply r = WebStandIn::Reply::text(reply == QLatin1String("none")
                                                          ? QByteArray("<?xml version=\"1.0\"?><ArrayOfAddress/>")
                                                          : synctest::matchReply(kLat, kLon));
        if (reply == QLatin1String("late"))
            r.delayMs = 3000;
        list << r;
    }
    return geo.web().setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2"), list);
}

// The geocoder's requests wait this long (a late reply comes after it).
struct ShortGeocoderWait
{
    ShortGeocoderWait() { zepWebInterface::setGeocoderTimeout(400); }
    ~ShortGeocoderWait() { zepWebInterface::setGeocoderTimeout(300000); }
};

// The text of a rich text as it shows.
inline QString shown(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// A box as "type|shown text|parent" (parent "page", "window" or other).
inline QString describeBox(const pagetest::Shown::Box &box, const pagetest::PageFixture &f)
{
    const QString parent = box.parent == f.page             ? QStringLiteral("page")
                           : box.parent == f.window.get()   ? QStringLiteral("window")
                                                            : QStringLiteral("other");
    return QStringLiteral("%1|%2|%3").arg(box.type).arg(shown(box.text).trimmed(), parent);
}

// The page's list of failed addresses, recorded and answered.
struct ScrollBoxes
{
    struct Box
    {
        QString heading, body;
        QWidget *parent = nullptr;
    };
    QList<Box> boxes;
    // Called with the box before it is recorded (a picture, say).
    std::function<void(ZWMessageScrollBox &)> look;

    void install(ZWAddressBookWidget *page)
    {
        page->setScrollBoxRunner([this](ZWMessageScrollBox &box) {
            if (look)
                look(box);
            boxes.append({box.findChild<QTextEdit *>(QStringLiteral("textBrowser"))->toPlainText(),
                          box.findChild<QTextEdit *>(QStringLiteral("msg"))->toPlainText(), box.parentWidget()});
            return 1;
        });
    }
};

} // namespace commandtest
