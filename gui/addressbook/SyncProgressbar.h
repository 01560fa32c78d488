// SyncProgressbar: the address book's small modal progress dialog (form
// updatingPOIDialog): a title line, a thin progress bar without text, a
// warning line and a Cancel button on the painted dialog base.
//
// The dialog decides nothing. Its owner connects "btnCancel", feeds it
// through OnProgressRemain and ends it by deleting it, which also ends its
// modal loop. Escape and close requests are refused: every owner waits in
// exec() for its worker and reads the worker's results right after it.
#pragma once

#include "ZWDialogBase.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>

class QTimer;

namespace Ui {
class updatingPOIDialog;
}

class SyncProgressbar : public ZWDialogBase
{
    Q_OBJECT

public:
    // Modal, fixed at 550 x 300; the hidden count label starts at
    // "(0/total)" and the title goes into "label_3". GUI thread.
    SyncProgressbar(int total, const QString &title, QWidget *parent = nullptr);
    ~SyncProgressbar() override;

    // The percent shown for currentNumber of total: the integer percent,
    // 0 when it is 2 or less, never above 100; 0 for a total of 0 or less.
    static int percentShown(int total, int currentNumber);

    // The least time between two repaints of a run's progress.
    static constexpr int kRepaintMs = 250;

    // The form's widgets, for the owner (found by their object names too).
    Ui::updatingPOIDialog *ui = nullptr;

public slots:
    // Shows currentNumber of total. Callable from any thread: a call from
    // another thread is handed to the GUI thread with the same arguments.
    // The count takes every call; the bar shows the first call and the
    // last (currentNumber reaching total) at once, calls in between at most
    // every kRepaintMs, the latest values then: a run of thousands of
    // entries repaints a few times a second.
    void OnProgressRemain(int total, int currentNumber);

    // Escape and the window's close request end nothing; only the owner's
    // delete does.
    void reject() override;

private:
    // Puts the latest values into the widgets.
    void showProgress();

    int m_total = 0;
    QString m_title;
    QMutex m_mutex;
    // The values of the latest call, and since when the widgets show one.
    int m_latestTotal = 0;
    int m_latestCurrent = 0;
    QElapsedTimer m_shown;
    QTimer *m_repaint = nullptr;
};
