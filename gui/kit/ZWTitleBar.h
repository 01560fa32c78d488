// The drawn title bar of the program's frameless windows.
//
// A window creates one with itself as owner (and parent), puts it first in
// its layout and gets the logo, its title, the window buttons chosen by the
// flags, dragging by the bar and maximise/restore by a double click. The bar
// has no look of its own: the style sheet draws it through the object names
// "tessikTitleBar", "icon", "title", "btnMinimize", "btnMaximize",
// "btnRestore" and "btnClose". GUI thread only.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class ZWTitleBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)

public:
    // Button flags, each bit tested by itself; other bits are ignored, so
    // 0x1000 gives a bar without buttons.
    enum Flags {
        MinimizeButton = 0x1,
        MaximizeButton = 0x10, // the maximise/restore toggle acts
        CloseButton = 0x100,   // close and (hidden) restore buttons
    };

    // Builds the bar for owner, which also becomes its parent. An empty
    // title leaves the owner's window title as it is. Reads the move lock
    // once: a value of 11 keeps this bar from dragging its window.
    ZWTitleBar(QWidget *owner, const QString &title, int flags);
    ~ZWTitleBar() override;

    // Shows text, stores it as the label's "originalText" and makes it the
    // owner's window title.
    void setTitle(const QString &text);
    // Shows pixmap in the icon label and makes it the owner's window icon.
    void setIcon(const QPixmap &pixmap);

    // Invalid until written; writing fills the palette's Window role.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &colour);

    bool isDragLocked() const { return m_dragLocked; }
    // 0 normal, 2 maximised by a bar.
    int windowStateOfBar() const { return m_windowState; }

    // The owner's geometry from before the last maximise, shared by every
    // bar of the process; the null rectangle until a first maximise.
    static QRect savedGeometry();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private slots:
    void on_btnMaximize_clicked(bool bChecked = false);
    void on_btnRestore_clicked(bool bChecked = false);
    void on_btnMinimize_clicked();
    void on_btnClose_clicked();

private:
    void toggleMaximized();

    QPushButton *m_btnMaximize = nullptr;
    QPushButton *m_btnMinimize = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPushButton *m_btnRestore = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_icon = nullptr;
    QWidget *m_owner = nullptr;
    QColor m_backgroundColor;
    int m_flags = 0;
    QPoint m_pressPos;
    bool m_dragLocked = false;
    bool m_pressed = false; // a press on the bar started the current drag
    QFrame *m_frame = nullptr;
    int m_windowState = 0;
};
