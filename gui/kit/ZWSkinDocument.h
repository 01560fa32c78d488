// The process-wide skin document: an XML document whose root element's
// attributes describe a skin. It holds no document until one is set; no
// window reads it yet. GUI thread only.
#pragma once

#include <QDomDocument>
#include <QPixmap>
#include <QString>

#include <memory>

class ZWSkinDocument
{
public:
    // The one object, made on first use.
    static ZWSkinDocument *instance();

    // The root element's attribute name, or defaultValue when the root does
    // not carry it; the empty text while no document is held.
    QString attribute(const QString &name, const QString &defaultValue = QString()) const;

    // Replaces the held document with a copy of document.
    void setDocument(const QDomDocument &document);
    void clearDocument();
    bool hasDocument() const { return m_document != nullptr; }

    // Skins carry no pictures yet: always the null pixmap.
    QPixmap pixmap(const QString &name) const;

private:
    ZWSkinDocument() = default;

    std::unique_ptr<QDomDocument> m_document;
};
