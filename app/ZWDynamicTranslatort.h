// The main window's base: a dialog that re-translates its widget tree when
// the language changes.
//
// Every object of the tree that carries its untranslated text in the
// property "originalText" gets that text translated anew (in the context of
// the root's class) into its "text", else its "title", else, for a window,
// its window title. The device pages and the tray menu re-translate
// themselves; the walk does not enter them. GUI thread only.
#pragma once

#include <QDialog>

class ZWDynamicTranslatort : public QDialog
{
    Q_OBJECT

public:
    ZWDynamicTranslatort(QWidget *parent, Qt::WindowFlags flags);

    // Re-translates obj's subtree (root's own when obj is null), children
    // first, then obj itself.
    static void retranslateWidgets(QWidget *root, QObject *obj = nullptr);

protected:
    void changeEvent(QEvent *event) override;
};
