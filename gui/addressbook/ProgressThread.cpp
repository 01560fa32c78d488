// The synchronisation worker: a short pause, the first pass (which runs the
// second one itself), the run's memory released, then the finish report.
#include "ProgressThread.h"

#include "SyncFlow.h"
#include "WriteLog.h"

ProgressThread::ProgressThread(SyncFlow *syncFlow) : m_syncFlow(syncFlow)
{
    WriteLog(1, "[ProgressThread][ProgressThread]");
}

ProgressThread::~ProgressThread()
{
    WriteLog(1, "[ProgressThread][~ProgressThread]");
}

void ProgressThread::run()
{
    WriteLog(1, "[ProgressThread][run]");
    msleep(100);
    WriteLog(1, "[ProgressThread][run]FindPOIbetweenZWandPND()");
    m_syncFlow->FindPOIbetweenZWandPND();
    m_syncFlow->releaseRun();
    emit ProcessingFinish();
}
