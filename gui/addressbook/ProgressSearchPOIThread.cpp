// A search pass handed from its worker to the GUI thread.
#include "ProgressSearchPOIThread.h"

#include "WriteLog.h"
#include "ZWTreeWidget.h"

#include <QCoreApplication>

ProgressSearchPOIThread::ProgressSearchPOIThread(ZWTreeWidget *tree, const QString &text, int pauseMs, Pass pass)
    : m_tree(tree), m_text(text), m_pauseMs(pauseMs), m_pass(pass)
{
    WriteLog(1, "[ProgressSearchPOIThread][ProgressSearchPOIThread]");
}

ProgressSearchPOIThread::~ProgressSearchPOIThread()
{
    WriteLog(1, "[ProgressSearchPOIThread][~ProgressSearchPOIThread]");
}

void ProgressSearchPOIThread::run()
{
    msleep(m_pauseMs);
    // The application object, not the tree, receives the call: the tree is
    // looked at only on the GUI thread, where it can go.
    const QPointer<ZWTreeWidget> tree = m_tree;
    const QString text = m_text;
    const Pass pass = m_pass;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [tree, text, pass] {
            if (tree)
                (tree.data()->*pass)(text);
        },
        Qt::BlockingQueuedConnection);
    finishWork();
}
