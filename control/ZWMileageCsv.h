// ZWMileageCsv: the field and file-name rules of the mileage reports.
//
// Reports are opened by spreadsheets, and every text in them comes from the
// unit's log book, so each field is written in RFC 4180 form and guarded
// against formula injection, and each driver name becomes a file name that
// stays inside the report folder.
#pragma once

#include <QString>
#include <QStringList>

class ZWMileageCsv
{
public:
    // A text field: a leading =, +, -, @, tab or CR gets an apostrophe in
    // front, so no spreadsheet reads it as a formula; then quoted as
    // quoteField does. alwaysQuote puts quotes around it in any case.
    static QString textField(const QString &text, bool alwaysQuote = false);
    // A field that is normally a number (latitude, longitude, distance):
    // a plain decimal number ("-97.5", "1e3") stays as written; anything
    // else is a text field.
    static QString numberField(const QString &text);
    // RFC 4180: a field holding a comma, a double quote, CR or LF (or any
    // field when alwaysQuote) goes between double quotes with each inner
    // quote doubled; others stay as they are.
    static QString quoteField(const QString &text, bool alwaysQuote = false);
    // Whether text is a plain decimal number: optional sign, digits with an
    // optional point, optional exponent; no blanks.
    static bool isPlainNumber(const QString &text);

    // One file name per driver, in order, "<base>.csv": the characters a
    // Windows file name cannot hold (\ / : * ? " < > | and control
    // characters) become '_', the name is cut so that the file name fits
    // in 255 UTF-8 bytes, and names that would meet on a case-blind file
    // system get " (2)", " (3)" ... before the extension. The empty name
    // gives ".csv". No name holds a separator, so none leaves its folder.
    static QStringList reportFileNames(const QStringList &drivers);

    static constexpr int MaxFileNameBytes = 255;
};
