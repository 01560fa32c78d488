// ProgressSearchedPOIThread: the threaded full search pass of the page
// (the tree's SortSearchAfter), after a pause of 50 ms.
#pragma once

#include "ProgressSearchPOIThread.h"
#include "ZWTreeWidget.h"

class ProgressSearchedPOIThread : public ProgressSearchPOIThread
{
    Q_OBJECT

public:
    ProgressSearchedPOIThread(ZWTreeWidget *tree, const QString &text)
        : ProgressSearchPOIThread(tree, text, 50, &ZWTreeWidget::SortSearchAfter)
    {
    }
};
