// ProgressSearchFirstPOIThread: the threaded quick search pass of the page
// (the tree's SearchModel), after a pause of 500 ms.
#pragma once

#include "ProgressSearchPOIThread.h"
#include "ZWTreeWidget.h"

class ProgressSearchFirstPOIThread : public ProgressSearchPOIThread
{
    Q_OBJECT

public:
    ProgressSearchFirstPOIThread(ZWTreeWidget *tree, const QString &text)
        : ProgressSearchPOIThread(tree, text, 500, &ZWTreeWidget::SearchModel)
    {
    }
};
