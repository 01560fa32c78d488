// The base of every dialog window of the program.
//
// Makes the dialog a frameless, translucent window of fixed size (520 x 400
// until a subclass sets its own), paints one of two frame pictures stretched
// over the whole window, opens the links its labels report, and tells the
// control manager while it exists: every dialog counts itself into the
// manager's dialog mark from construction to destruction, so the mark stays
// set while any dialog lives, nested ones included. Each time it is shown it
// stands centred over the window that opened it (or the screen), is that
// window's transient for the window manager, and a dialog without a title
// of its own takes the program's name. GUI thread only.
#pragma once

#include <QDialog>
#include <QPointer>

class ZWCtrlMgr;

class ZWDialogBase : public QDialog
{
    Q_OBJECT

public:
    // Frame pictures, chosen by m_nFrameStyle.
    enum FrameStyle {
        LargeFrame = 0, // ":/Resources/u34.png", the default
        SmallFrame = 1, // ":/Resources/u29.png"
        // any other value paints no picture
    };

    // Creates the control manager when it does not exist yet.
    explicit ZWDialogBase(QWidget *parent = nullptr);
    ~ZWDialogBase() override;

    int frameStyle() const { return m_nFrameStyle; }

protected:
    // The frame picture stretched to the dialog's size; nothing else.
    void paintEvent(QPaintEvent *event) override;
    // Centres the dialog and names its window (see above) before it maps.
    void showEvent(QShowEvent *event) override;

    // For a link label's event filter: the pointing hand while the mouse is
    // over it, restored before each set so that many moves leave one
    // override cursor on the stack, gone on leaving.
    static void trackLinkCursor(const QEvent *event);

    // A subclass that wants the small frame sets 1 in its constructor.
    int m_nFrameStyle = LargeFrame;

protected slots:
    // Opens url in the desktop's browser. Only http and https addresses with
    // a host are handed on; anything else is logged and dropped. Nothing is
    // reported to the user either way.
    void onLinkClicked(const QString &url);

private:
    // Gives each shown push button at least the width its text and the
    // style sheet ask for; a button without a layout grows to its right.
    void widenButtons();
    // Over the parent's window when that is shown, else over the screen the
    // dialog is on; kept within that screen's free area.
    void centreOverOpener();

    // The manager the dialog counted itself into; it may go first.
    QPointer<ZWCtrlMgr> m_counted;
};
