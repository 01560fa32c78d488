// The main window's construction, frame, events and resizing.
#include "ZW2MainDlg.h"

#include "WriteLog.h"
#include "ZWAppResources.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"
#include "ZWDialogBoxRunner.h"
#include "ZWListWidget.h"
#include "ZWMessageBox.h"
#include "ZWTitleBar.h"
#include "ZWTrayIcon.h"
#include "ZWTrayMenu.h"
#include "zepLib2.h"
#include "zwSingleInstance.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Builds the frameless main window around the shared controller and resizes it by mouse, as there
// is no system frame to do so. The constructor stacks title bar, menus and content, sets up the
// tray, connects the controller and posts the first-run event, which event() handles later. Mouse
// moves without a drag note which edges lie within this many pixels; after a left press, further
// moves shift just those edges. The destructor cuts the focus connection before it removes the
// tray menu and icon.
constexpr int kEdgeBand = 5;

// Without a screen this gives a null rectangle: the constructor then skips its resize, and a mouse
// resize is refused because its width exceeds 0.
QRect workArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

ZW2MainDlg::ZW2MainDlg(QWidget *parent, Qt::WindowFlags flags, ZWTrayIcon *tray)
    : ZWDynamicTranslatort(parent, flags | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint)
{
    initAppResources();
    WriteLog(1, "[ZW2MainDlg][ZW2MainDlg]");

    // Without tracking, Qt sends moves only while a button is down, and the edge flags would not
    // be ready at the press. Tracking is set per widget, so the bars below need it too.
    setMouseTracking(true);
    m_dragging = false;

    converZW1Xaccount();
    m_ctrl = ZWCtrlMgr::getInstance();
    m_profiles = m_ctrl->vProfiles;

    // Both setters are fed the controller's own current value, so the settings are applied again
    // rather than changed.
    m_ctrl->ChangeLanguage(m_ctrl->GetLanguageIndex());
    m_ctrl->SetRunStartUp(m_ctrl->IsRunStartUp());

    m_settings = ZWConfigureMgr::getInstance();

    // These effects hold for the whole application, not just this window.
    QApplication::setEffectEnabled(Qt::UI_AnimateToolBox);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu);

    setMinimumSize(700, 540);
    const QRect area = workArea();
    // The minimum set above still wins: on a work area 640 wide the window opens 700 wide.
    if (area.isValid())
        resize(area.width(), area.height());

    auto *outer = new QVBoxLayout;
    outer->setContentsMargins(1, 1, 1, 1);
    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    grid->setContentsMargins(1, 0, 1, 0);
    outer->addLayout(grid);
    setLayout(outer);

    createTitleBar();
    m_titleBar->setFixedHeight(42);
    m_titleBar->installEventFilter(this);
    m_titleBar->setMouseTracking(true);
    grid->addWidget(m_titleBar, 0, 0);

    auto *menuRow = new QWidget(this);
    menuRow->setObjectName(QStringLiteral("menuRow"));
    auto *menuBox = new QHBoxLayout(menuRow);
    menuBox->setSpacing(0);
    menuBox->setContentsMargins(0, 0, 0, 0);
    // These calls must leave m_menuBar set, as the steps below use it without a null check.
    createActions();
    createMenus();
    // Made without a parent; adding it to the row's layout below gives it one, which then owns it.
    // The stacks and the device list work the same way.
    m_userMenuBar = new QMenuBar;
    m_userMenuBar->setObjectName(QStringLiteral("userMenuBar"));
    QMenu *userMenu = m_userMenuBar->addMenu(tr(" "));
    userMenu->setObjectName(QStringLiteral("userMenu"));
    m_userMenuBar->installEventFilter(this);
    m_menuBar->installEventFilter(this);
    m_userMenuBar->setMouseTracking(true);
    m_menuBar->setMouseTracking(true);
    menuBox->addWidget(m_menuBar);
    menuBox->addWidget(m_userMenuBar);
    menuBox->setAlignment(m_userMenuBar, Qt::AlignRight);
    grid->addWidget(menuRow, 1, 0);

    auto *contentRow = new QWidget(this);
    contentRow->setObjectName(QStringLiteral("contentRow"));
    auto *contentBox = new QHBoxLayout(contentRow);
    contentBox->setSpacing(0);
    contentBox->setContentsMargins(0, 0, 0, 0);
    m_pageStack = new QStackedWidget;
    m_pageStack->setObjectName(QStringLiteral("pageStack"));
    m_devList = new ZWListWidget;
    m_devList->setObjectName(QStringLiteral("deviceColumn"));
    m_devList->setFrameShape(QFrame::NoFrame);
    m_devList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_devList->setFixedWidth(66);
    m_devList->setViewMode(QListView::IconMode);
    m_devList->setIconSize(QSize(65, 65));
    m_devList->setStyleSheet(QStringLiteral("QListWidget {background-color:transparent;border: 0;}"));
    connect(m_devList, &ZWListWidget::dragHeld, this, &ZW2MainDlg::dragHeldOverDevice);
    m_sideStack = new QStackedWidget;
    m_sideStack->setObjectName(QStringLiteral("sideStack"));
    m_sideStack->setFixedWidth(49);
    contentBox->addWidget(m_devList);
    contentBox->addWidget(m_sideStack);
    contentBox->addWidget(m_pageStack);
    grid->addWidget(contentRow, 2, 0);

    // A tray icon passed in is taken over: it becomes a child of this window and the destructor
    // deletes it, so the caller must not.
    m_trayIcon = tray ? tray : new ZWSystemTrayIcon;
    m_trayIcon->setParent(this);
    m_trayIcon->setIcon(QIcon(QPixmap(QStringLiteral(":/Resources/128x128.png"))));
    m_trayIcon->setVisible(true);
    connect(this, &ZW2MainDlg::trayShow, this, &ZW2MainDlg::ontrayShow);
    m_trayMenu = new ZWTrayMenu(this);
    m_trayIcon->setContextMenu(m_trayMenu->menu());
    connect(m_trayIcon, &ZWTrayIcon::activated, this, &ZW2MainDlg::iconActivated);
    connect(m_trayIcon, &ZWTrayIcon::messageClicked, this, &ZW2MainDlg::trayMessageClicked);

    // No native system menu here: the window manager's close request
    // reaches closeEvent like File > Exit.

    WriteLog(1, "[ZW2MainDlg][ZW2MainDlg]connect BroardcastDevChange");
    connect(m_ctrl, &ZWCtrlMgr::BroardcastDevChange, this, &ZW2MainDlg::BroardcastDevChange);
    // QOverload picks the signal taking an int and a string; the result is kept only for the log
    // line below.
    const bool connected = bool(connect(m_ctrl, QOverload<int, QString>::of(&ZWCtrlMgr::BroadcastTrayUpdate), this,
                                        &ZW2MainDlg::BroadcastUpdate));
    WriteLog(1, "[ZW2MainDlg][ZW2MainDlg]connect BroardcastDevChange is %d", connected ? 1 : 0);

    m_lib = new zepLib2(this, QStringLiteral("zepLib2-InCompDev"));

    // Posted, not sent, so the first-run step waits for the event loop instead of running inside
    // the constructor. Qt deletes a posted event, so it has to be on the heap.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(FIRST_RUN_EVENT)));

    // Local databases found damaged at start: told once the loop runs; the
    // program goes on without their rows.
    const QStringList damaged = m_ctrl->damagedDatabases();
    if (!damaged.isEmpty()) {
        // The list is captured by value because the local is gone when the timer fires. Naming
        // this window as context drops the call if the window is destroyed first.
        QTimer::singleShot(0, this, [this, damaged] {
            QStringList lines;
            // The box text is markup, so a < or & in a line must be escaped to show as itself.
            for (const QString &line : damaged)
                lines << line.toHtmlEscaped();
            // Both texts go into one arg call, so a "%1" inside a database line is not taken for a
            // placeholder.
            showBox(this,
                    QStringLiteral("<p align=left><font size=4><br>%1<br>%2")
                        .arg(tr("These local databases cannot be read; Stashwell goes on without their data:"),
                             lines.join(QStringLiteral("<br>"))),
                    ZWMessageBox::SHORT_NOTICE_TYPE);
        });
    }
}

ZW2MainDlg::~ZW2MainDlg()
{
    WriteLog(1, "[ZW2MainDlg][~ZW2MainDlg()]");
    // The dialog base hides the window once this part is gone; the focus
    // change that brings must not reach the focus rule any more.
    disconnect(m_focusConnection);
    delete m_trayMenu;
    m_trayMenu = nullptr;
    if (m_trayIcon) {
        WriteLog(1, "[ZW2MainDlg][~ZW2MainDlg()]m_trayIcon");
        m_trayIcon->setVisible(false);
        // Deleting a child takes it off its parent's list, so the base destructor does not delete
        // the icon again.
        delete m_trayIcon;
        m_trayIcon = nullptr;
    }
    WriteLog(1, "[ZW2MainDlg][~ZW2MainDlg()]end");
}

int ZW2MainDlg::showBox(QWidget *parent, const QString &text, int type)
{
    // The box lives on this stack frame, so the runner must be finished with it when it returns.
    ZWMessageBox box(parent, text, type);
    // Closing a box must never end the tray program, hidden window or not.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    return ZWDialogBoxRunner::run(box);
}

bool ZW2MainDlg::winEvent(int message)
{
    if (message != zwSingleInstance::ShowMainWindowMsg)
        return false;
    WriteLog(1, "[ZW2MainDlg][winEvent]show desktop UI");
    // A minimised window still counts as visible in Qt, so it takes the other branch, where
    // showNormal restores it.
    if (!isVisible()) {
        show();
    } else {
        WriteLog(1, "[ZW2MainDlg][winEvent]Another Stashwell is running");
        showNormal();
        activateWindow();
    }
    return true;
}

bool ZW2MainDlg::event(QEvent *event)
{
    // The cast to int lets the program's own event numbers stand beside Qt's enumerators.
    switch (int(event->type())) {
    case QEvent::LanguageChange:
        m_titleBar->setTitle(tr("Zephrane Stashwell"));
        break;
    case FIRST_RUN_EVENT:
        onFirstRun();
        break;
    case AUTO_LOGIN_EVENT:
        onAutoLogin();
        break;
    case QEvent::ContextMenu:
        // eventFilter sets this flag when a menu bar gets a context request. If the request then
        // travels up to the window, it skips the base handler once; clearing the flag lets the
        // next one through.
        if (m_contextMenu) {
            WriteLog(1, "[event][ContextMenu]");
            m_contextMenu = false;
            return false;
        }
        break;
    default:
        break;
    }
    return ZWDynamicTranslatort::event(event);
}

bool ZW2MainDlg::eventFilter(QObject *watched, QEvent *event)
{
    const bool onMenuBar = watched == m_menuBar || watched == m_userMenuBar;
    if (onMenuBar && event->type() == QEvent::ContextMenu)
        m_contextMenu = true;
    if (watched == m_userMenuBar
        && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress))
        m_userMenuBar->setStyleSheet(QStringLiteral("QMenubar::item{background: #888888;}"));
    // False lets every watched event go on to its widget; the filter only observes.
    return false;
}

void ZW2MainDlg::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Kept in window coordinates for any button, though only the left one starts a drag.
    m_pressX = pos.x();
    m_pressY = pos.y();
    if (event->button() == Qt::LeftButton) {
        WriteLog(1, "[ZW2MainDlg][mousePressEvent]LeftButton");
        m_dragging = true;
    }
}

// The release of any button ends the drag. The edge flags stay until the next move works them out
// again.
void ZW2MainDlg::mouseReleaseEvent(QMouseEvent *)
{
    WriteLog(1, "[ZW2MainDlg][mouseReleaseEvent]");
    m_dragging = false;
}

void ZW2MainDlg::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int x = pos.x();
    const int y = pos.y();
    if (!m_dragging) {
        // Flags are set only between drags, so the edges stay fixed during one. Two flags make a
        // corner: in a 700 by 540 window, (697, 537) is 2 from the last column and 2 from the last
        // row, so right and bottom are set.
        m_left = qAbs(x) <= kEdgeBand;
        m_right = qAbs(x - (width() - 1)) <= kEdgeBand;
        m_bottom = qAbs(y - (height() - 1)) <= kEdgeBand;
        m_top = qAbs(y) <= kEdgeBand;
        return;
    }

    // Right edge: pressed at 698 and moved to 708, dx is 10, the edge moves 10 and 708 becomes the
    // new base. Left edge: pressed at 2 and moved to -8, dx is -10; the window's origin moves 10
    // left, the pointer is at 2 again, and the base stays 2.
    const int dx = x - m_pressX;
    const int dy = y - m_pressY;
    QRect rect = geometry();
    if (m_left)
        rect.setLeft(rect.left() + dx);
    if (m_right)
        rect.setRight(rect.right() + dx);
    if (m_bottom)
        rect.setBottom(rect.bottom() + dy);
    if (m_top)
        rect.setTop(rect.top() + dy);

    // Only the size is limited, not the position: with a work area 1920 wide, 1920 passes and 1921
    // is refused. A refused move leaves the press point alone, so the next accepted one covers the
    // whole distance since the last.
    const QRect area = workArea();
    if (rect.width() > area.width() || rect.height() > area.height()) {
        WriteLog(1, "[ZW2MainDlg][mouseMoveEvent]the rect > screen size");
        return;
    }
    setGeometry(rect);
    // A dragged left or top edge moves the window under the pointer, so the
    // pointer keeps its place in window coordinates there.
    if (!m_left)
        m_pressX = x;
    if (!m_top)
        m_pressY = y;
    WriteLog(1, "[ZW2MainDlg][mouseMoveEvent]left=%d, right=%d and high=%d", geometry().left(),
             geometry().right(), geometry().height());
}

// The base handler must not be called from here, since a Qt dialog's own one rejects the dialog on
// Escape.
void ZW2MainDlg::keyPressEvent(QKeyEvent *)
{
    // Keys do nothing here; in particular Escape neither closes nor hides.
}

void ZW2MainDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap picture(QStringLiteral(":/Resources/background.png"));
    if (picture.isNull())
        return;
    // The picture is stretched to the window's size, whatever its own, and starts one pixel in
    // from the left and top.
    painter.drawPixmap(QRect(1, 1, width(), height()), picture, QRect(3, 2, picture.width(), picture.height()));
}

void ZW2MainDlg::closeEvent(QCloseEvent *event)
{
    WriteLog(1, "[ZW2MainDlg][closeEvent] the UI");
    // Accepted without a question, so the close goes ahead.
    event->accept();
}
