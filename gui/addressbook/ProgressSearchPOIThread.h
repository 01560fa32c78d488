// ProgressSearchPOIThread: a threaded search pass of the address-book tree.
// Its run() pauses, then has one of the tree's search passes carried out
// with the text it was given, on the GUI thread (the tree is a widget),
// waiting until the pass is done; then it reports ProcessingFinish.
//
// The two kinds the page starts are ProgressSearchedPOIThread and
// ProgressSearchFirstPOIThread. A tree that is gone by then is skipped.
#pragma once

#include "ProgressPageThread.h"

#include <QPointer>
#include <QString>

class ZWTreeWidget;

class ProgressSearchPOIThread : public ProgressPageThread
{
    Q_OBJECT

public:
    using Pass = void (ZWTreeWidget::*)(QString);

    // pass of tree with text, after pauseMs on the worker.
    ProgressSearchPOIThread(ZWTreeWidget *tree, const QString &text, int pauseMs, Pass pass);
    ~ProgressSearchPOIThread() override;

protected:
    void run() override;

private:
    const QPointer<ZWTreeWidget> m_tree;
    const QString m_text;
    const int m_pauseMs;
    const Pass m_pass;
};
