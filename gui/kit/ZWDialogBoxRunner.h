// How the dialogs of this folder run the message boxes and the other modal
// dialogs they open: exec() in the program; a test installs a runner that
// looks at the box or dialog (its text, a screenshot) and answers, so no
// test waits on a modal window. GUI thread.
#pragma once

#include <functional>

class QDialog;
class ZWMessageBox;

class ZWDialogBoxRunner
{
public:
    using Runner = std::function<int(ZWMessageBox &box)>;
    using DialogRunner = std::function<int(QDialog &dialog)>;
    // An empty runner puts exec() back.
    static void set(Runner runner);
    // For the dialogs that are no message box (the picture dialog, the next
    // dialog of the update chain).
    static void setDialogRunner(DialogRunner runner);
    // Runs box modally (or through the installed runner); its result.
    static int run(ZWMessageBox &box);
    static int run(QDialog &dialog);
};
