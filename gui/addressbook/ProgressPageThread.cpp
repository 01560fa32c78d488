// The end of a page worker's run.
#include "ProgressPageThread.h"

ProgressPageThread::~ProgressPageThread() = default;

void ProgressPageThread::finishWork()
{
    m_workDone = true;
    emit ProcessingFinish();
}
