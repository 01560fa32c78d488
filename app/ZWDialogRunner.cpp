// The dialog seam of the main window.
#include "ZWDialogRunner.h"

#include <QDialog>

namespace {
ZWDialogRunner::Runner &runner()
{
    static ZWDialogRunner::Runner installed;
    return installed;
}
} // namespace

void ZWDialogRunner::set(Runner r)
{
    runner() = std::move(r);
}

int ZWDialogRunner::run(QDialog &dialog)
{
    // A copy: the runner may install another one while it runs.
    const Runner current = runner();
    return current ? current(dialog) : dialog.exec();
}
