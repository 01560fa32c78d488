// The process-wide skin document.
#include "ZWSkinDocument.h"

// Keeps one skin document for the process and answers attribute lookups from its root element.
ZWSkinDocument *ZWSkinDocument::instance()
{
    static ZWSkinDocument skin;
    return &skin;
}

QString ZWSkinDocument::attribute(const QString &name, const QString &defaultValue) const
{
    if (!m_document)
        return QString();
    return m_document->documentElement().attribute(name, defaultValue);
}

void ZWSkinDocument::setDocument(const QDomDocument &document)
{
    // Copies of a QDomDocument share their nodes, so later edits through the caller's document
    // show here too.
    m_document = std::make_unique<QDomDocument>(document);
}

void ZWSkinDocument::clearDocument()
{
    m_document.reset();
}

QPixmap ZWSkinDocument::pixmap(const QString &) const
{
    return QPixmap();
}
