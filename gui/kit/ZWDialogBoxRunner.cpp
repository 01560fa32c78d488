// The message-box and dialog seam of the dialogs.
#include "ZWDialogBoxRunner.h"

#include "ZWMessageBox.h"

namespace {
ZWDialogBoxRunner::Runner &runner()
{
    // Built on first use, so set() works however early it is called, and it starts empty.
    static ZWDialogBoxRunner::Runner installed;
    return installed;
}

ZWDialogBoxRunner::DialogRunner &dialogRunner()
{
    static ZWDialogBoxRunner::DialogRunner installed;
    return installed;
}
} // namespace

void ZWDialogBoxRunner::set(Runner r)
{
    runner() = std::move(r);
}

void ZWDialogBoxRunner::setDialogRunner(DialogRunner r)
{
    dialogRunner() = std::move(r);
}

int ZWDialogBoxRunner::run(ZWMessageBox &box)
{
    // An empty std::function tests false, which selects exec(). The argument's static type picks
    // the overload: a message box passed as QDialog& goes to the dialog runner.
    return runner() ? runner()(box) : box.exec();
}

int ZWDialogBoxRunner::run(QDialog &dialog)
{
    return dialogRunner() ? dialogRunner()(dialog) : dialog.exec();
}
