// The "originalText" re-translation walk.
#include "ZWDynamicTranslatort.h"

#include "ZWAddOnsWidget.h"
#include "ZWAddressBookWidget.h"
#include "ZWDeviceWidget.h"
#include "ZWTrayMenu.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>

namespace {
// Classes that re-translate their own texts: the walk stops at them.
bool translatesItself(const char *className)
{
    // Compared with the exact class name, so a subclass with its own Q_OBJECT is not caught. A
    // class added here also needs a cast in retranslateWidgets, or its texts stay in the old
    // language.
    static const char *const kOwn[] = {"ZWAddressBookWidget", "ZWAddOnsWidget", "ZWDeviceWidget", "ZWTrayMenu"};
    for (const char *own : kOwn)
        if (qstrcmp(className, own) == 0)
            return true;
    return false;
}
} // namespace

ZWDynamicTranslatort::ZWDynamicTranslatort(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void ZWDynamicTranslatort::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateWidgets(this, this);
}

void ZWDynamicTranslatort::retranslateWidgets(QWidget *root, QObject *obj)
{
    if (!root)
        return;
    if (!obj)
        obj = root;

    const QObjectList children = obj->children(); // a copy: texts may add or drop children
    for (QObject *child : children) {
        // The class's own method does the work, and the walk skips the whole subtree below it.
        if (translatesItself(child->metaObject()->className())) {
            // Their forms are re-translated by their own classes.
            if (auto *addOns = qobject_cast<ZWAddOnsWidget *>(child))
                addOns->retranslate();
            else if (auto *addressBook = qobject_cast<ZWAddressBookWidget *>(child))
                addressBook->retranslateUi();
            else if (auto *device = qobject_cast<ZWDeviceWidget *>(child))
                device->retranslate();
            else if (auto *tray = qobject_cast<ZWTrayMenu *>(child))
                tray->retranslateUi();
            continue;
        }
        // root is passed on unchanged, because its class name is the translation context for the
        // entire tree.
        retranslateWidgets(root, child);
    }

    // An object without the property yields an empty string and is left alone; its children have
    // been handled by then.
    const QByteArray source = obj->property("originalText").toString().toUtf8();
    if (source.isEmpty())
        return;
    // Without a matching translation this returns the source text itself, so switching back to the
    // source language works too.
    const QString text = QCoreApplication::translate(root->metaObject()->className(), source.constData());
    if (text.isEmpty())
        return;
    // The first property found wins: a QPushButton gets its "text", a QGroupBox its "title".
    // Properties set dynamically are not seen by indexOfProperty.
    const QMetaObject *meta = obj->metaObject();
    if (meta->indexOfProperty("text") >= 0)
        obj->setProperty("text", text);
    else if (meta->indexOfProperty("title") >= 0)
        obj->setProperty("title", text);
    else if (obj->isWidgetType() && static_cast<QWidget *>(obj)->isWindow())
        static_cast<QWidget *>(obj)->setWindowTitle(text);
}
