// How the dialogs of this folder run the message boxes they end with: exec()
// in the program; a test installs a runner that looks at the box (its text,
// a screenshot) and answers, so no test waits on a modal box. GUI thread.
#pragma once

#include <functional>

class ZWMessageBox;

class ZWDialogBoxRunner
{
public:
    using Runner = std::function<int(ZWMessageBox &box)>;
    // An empty runner puts exec() back.
    static void set(Runner runner);
    // Runs box modally (or through the installed runner); its result.
    static int run(ZWMessageBox &box);
};
