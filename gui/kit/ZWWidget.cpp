// A page of the device-page tool box.
#include "ZWWidget.h"

#include "ZWToolButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>

// Lays out a page as a vertical tab beside a scroll area, whose content comes later through
// setContent. The tab width given at construction also decides whether a shadow strip exists; the
// strip lies outside the layout, so resizeEvent keeps it as wide as the page.
ZWWidget::ZWWidget(const QString &title, QWidget *parent, int tabWidth) : QWidget(parent), m_tabWidth(tabWidth)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette white = palette();
    white.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(255, 255, 255, 255)));

    m_tab = new ZWToolButton(this);
    m_tab->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_tab->setOrientation(ZWToolButton::Vertical);

    // The tab shows only the three known page titles.
    static const char *const kTitles[] = {
        QT_TR_NOOP("Additional Content"),
        QT_TR_NOOP("Address Book"),
        QT_TR_NOOP("Device Information"),
    };
    for (const char *english : kTitles) {
        const QString translated = tr(english);
        // A title that matches none of the three leaves the tab without text and without the
        // property that holds the English form.
        if (title == translated) {
            m_tab->setText(translated);
            m_tab->setProperty("originalText", QString::fromLatin1(english));
            break;
        }
    }

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setPalette(white);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_tab);
    row->addWidget(m_scrollArea);

    if (m_tabWidth != 0) {
        m_tab->setFixedWidth(m_tabWidth);
        m_shadow = new QFrame(this);
        m_shadow->setObjectName(QStringLiteral("topShadow"));
        m_shadow->setFixedHeight(4);
    } else {
        m_tab->setFixedWidth(67);
    }
}

ZWWidget::~ZWWidget()
{
    // A deleted child leaves the page's child list, so QWidget's destructor does not delete it
    // again. The scroll area takes its content with it.
    delete m_scrollArea;
    delete m_tab;
}

QWidget *ZWWidget::content() const
{
    return m_scrollArea->widget();
}

void ZWWidget::setContent(QWidget *content)
{
    layout()->activate();
    // QScrollArea deletes the widget it held before, so a pointer obtained earlier from content()
    // is not valid after a replacement.
    m_scrollArea->setWidget(content);
}

void ZWWidget::resizeEvent(QResizeEvent *event)
{
    if (m_tabWidth != 0 && m_shadow)
        m_shadow->setFixedWidth(width());
    QWidget::resizeEvent(event);
}
