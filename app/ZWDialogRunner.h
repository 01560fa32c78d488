// How the main window runs its own dialogs (login, device registration):
// exec() in the program; a test installs a runner that looks at the dialog,
// drives it and answers, so no test waits on a modal dialog. The message
// boxes go through ZWDialogBoxRunner, the boxes' own seam. GUI thread.
#pragma once

#include <functional>

class QDialog;

class ZWDialogRunner
{
public:
    using Runner = std::function<int(QDialog &dialog)>;
    // An empty runner puts exec() back.
    static void set(Runner runner);
    // Runs dialog modally (or through the installed runner); its result.
    static int run(QDialog &dialog);
};
