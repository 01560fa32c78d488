// Helpers of the address-book page's editing tests (checks, save,
// clipboard, delete, the event filter, drag and drop): the local book read
// back with the sqlite3 shell, registered devices of the signed-in user
// with no active device (so the tree shows the template rows), typing into
// the edition's pane, and a count of the Show events the page posts.
#pragma once

#include "pagetest.h"

#include "ZWDBProxy.h"
#include "ZWMessageBox.h"

#include <QApplication>
#include <QProcess>

namespace edittest {

using namespace pagetest;

// The sqlite3 shell's answer on the local book, without the last line end.
inline QString db(const QByteArray &sql)
{
    QByteArray out = synctest::sqlite3(synctest::localBook(), sql);
    while (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

// The template rows and their copies for two more devices: kBook plus
// copies of every template row for "SN200" and "SN300".
inline QByteArray bookWithCopies(const QByteArray &extra = {})
{
    QByteArray sql = kBook + extra;
    for (const char *sn : {"SN200", "SN300"})
        sql += QByteArray("insert into addressbooks select id, poitype, name, sync, address1, address2, city, state, "
                          "country, zipCode, phone, poicategory, type, lon, lat, timestamp, needDelete, needValidate, '")
               + sn + "', uid from addressbooks where SN = '1';\n";
    return sql;
}

// "alice" signed in with the registered devices serials and no active
// device, for the life of the object: new POIs get one copy per serial,
// deletions one record per serial, and the tree shows the template rows.
class Registered
{
public:
    explicit Registered(const QStringList &serials = {QStringLiteral("SN200"), QStringLiteral("SN300")})
        : m_user(serials)
    {
        synctest::mgr()->pActProfile->sActSn.clear();
    }

private:
    synctest::ActiveUser m_user;
};

// The fields of a pane as the user leaves them before saving.
struct Typed
{
    QString name, street1, street2, city, zip, phone;
    QString state;   // a code of the state list; empty: unchanged
    int country = -1; // a row of the country list; -1: unchanged
};

// The field of pane as the user leaves it: text typed over what it showed
// (even when it reads the same), or, for kCaption, entered, emptied and
// left, so that it shows its caption.
inline void enterField(const PageFixture &f, const char *pane, const char *field, const QString &text)
{
    auto *edit = f.in<QLineEdit>(pane, field);
    if (text != kCaption) {
        edit->clear();
        edit->setText(text);
        return;
    }
    const auto focusOn = [](QWidget *widget) {
        widget->setFocus(Qt::OtherFocusReason);
        if (!QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }))
            qWarning("%s did not take the focus", qPrintable(widget->objectName()));
    };
    focusOn(edit);
    edit->clear();
    focusOn(f.in<QWidget>(pane, "btnSave"));
}

inline void type(const PageFixture &f, const char *pane, const Typed &t)
{
    if (t.country >= 0)
        f.in<QComboBox>(pane, "cbCountryType")->setCurrentIndex(t.country);
    const std::pair<const char *, QString> fields[] = {{"edtName", t.name},       {"edtAddress1", t.street1},
                                                       {"edtAddress2", t.street2}, {"edtCity", t.city},
                                                       {"edtZipCode", t.zip},      {"edtPhone", t.phone}};
    for (const auto &[field, text] : fields)
        enterField(f, pane, field, text);
    if (!t.state.isEmpty()) {
        auto *states = f.in<QComboBox>(pane, "cbStateType");
        states->setCurrentIndex(states->findText(t.state));
    }
}

// Counts the Show events that reach the page from its creation on; those
// posted before it are delivered first, uncounted.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QWidget *page)
        : m_page(page)
    {
        QCoreApplication::sendPostedEvents(page, QEvent::Show);
        page->installEventFilter(this);
    }
    ~ShowCounter() override
    {
        if (m_page)
            m_page->removeEventFilter(this);
    }
    // The Show events posted so far, delivered now.
    int delivered()
    {
        QCoreApplication::sendPostedEvents(m_page, QEvent::Show);
        return m_count;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_page && event->type() == QEvent::Show)
            ++m_count;
        return false;
    }

private:
    QPointer<QWidget> m_page;
    int m_count = 0;
};

// The lower-case hex MD5 of text as the md5sum tool gives it.
inline QString md5sum(const QByteArray &text)
{
    QProcess process;
    process.start(QStringLiteral("md5sum"));
    if (!process.waitForStarted())
        return QStringLiteral("<md5sum missing>");
    process.write(text);
    process.closeWriteChannel();
    process.waitForFinished();
    return QString::fromLatin1(process.readAllStandardOutput().left(32));
}

} // namespace edittest
