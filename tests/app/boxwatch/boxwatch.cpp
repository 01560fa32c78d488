// The user in front of a start that ends with a message box before any
// window of its own: loaded into the real ZwTray as a Qt generic plug-in
// (QT_QPA_GENERIC_PLUGINS=zwboxwatch, from the "generic" folder of
// QT_PLUGIN_PATH), it writes the title and text of each message box shown
// to $ZW_BOX_RESULT (one line, a tab between them) and presses its OK
// button, so the test judges the box from outside and nobody waits on it.
// Qt only: the program's libraries here would be second copies.
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int kLookMs = 20;

class BoxWatch : public QObject
{
public:
    BoxWatch()
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxWatch::look);
        m_timer.start(kLookMs);
    }

private:
    void look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible() || m_answered.contains(box))
                continue;
            m_answered << box;
            QFile result(qEnvironmentVariable("ZW_BOX_RESULT"));
            if (result.open(QIODevice::WriteOnly | QIODevice::Append))
                result.write((box->windowTitle() + QLatin1Char('\t') + box->text() + QLatin1Char('\n')).toUtf8());
            result.close();
            box->done(QMessageBox::Ok);
        }
    }

    QTimer m_timer;
    QList<QPointer<QMessageBox>> m_answered;
};

} // namespace

class BoxWatchPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "boxwatch.json")

public:
    QObject *create(const QString &key, const QString &) override
    {
        return key.compare(QLatin1String("zwboxwatch"), Qt::CaseInsensitive) == 0 ? new BoxWatch : nullptr;
    }
};

#include "boxwatch.moc"
