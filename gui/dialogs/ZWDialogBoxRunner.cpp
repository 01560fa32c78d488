// The message-box seam of the dialogs.
#include "ZWDialogBoxRunner.h"

#include "ZWMessageBox.h"

namespace {
ZWDialogBoxRunner::Runner &runner()
{
    // Built on the first call, so set() can run from another file's static initialiser and still
    // find it ready.
    static ZWDialogBoxRunner::Runner installed;
    return installed;
}
} // namespace

void ZWDialogBoxRunner::set(Runner r)
{
    runner() = std::move(r);
}

int ZWDialogBoxRunner::run(ZWMessageBox &box)
{
    return runner() ? runner()(box) : box.exec();
}
