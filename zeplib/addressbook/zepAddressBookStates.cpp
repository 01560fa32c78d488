// The state and province table and the zip test of the address book.
//
// Readers turn the state of every address into its postal code with
// abreviateState. A name is looked up by its key and the first row of the
// table with that key wins; only the order of the countries matters, as no
// country repeats a name (the Brazilian Distrito Federal is found as the
// Mexican row).
#include "zepAddressBook.h"

#include "zepUtility.h"

#include <QHash>

const QList<zepAddressBook::StateRow> &zepAddressBook::stateTable()
{
    // The Tlaxcala row ends in two blanks, as the device tables have it; keys
    // are trimmed, so it still matches.
    static const QList<StateRow> rows = {
        // Mexico: ISO 3166-2:MX without the prefix; Distrito Federal keeps its old code
        {"aguascalientes", "AGU", "MX"},
        {"baja california", "BCN", "MX"},
        {"baja california sur", "BCS", "MX"},
        {"campeche", "CAM", "MX"},
        {"chiapas", "CHP", "MX"},
        {"chihuahua", "CHH", "MX"},
        {"coahuila", "COA", "MX"},
        {"colima", "COL", "MX"},
        {"distrito federal", "DIF", "MX"},
        {"durango", "DUR", "MX"},
        {"guanajuato", "GUA", "MX"},
        {"guerrero", "GRO", "MX"},
        {"hidalgo", "HID", "MX"},
        {"jalisco", "JAL", "MX"},
        {"mexico", "MEX", "MX"},
        {"michoacan", "MIC", "MX"},
        {"morelos", "MOR", "MX"},
        {"nayarit", "NAY", "MX"},
        {"nuevo leon", "NLE", "MX"},
        {"oaxaca", "OAX", "MX"},
        {"puebla", "PUE", "MX"},
        {"queretaro", "QUE", "MX"},
        {"quintana roo", "ROO", "MX"},
        {"sinaloa", "SIN", "MX"},
        {"san luis potosi", "SLP", "MX"},
        {"sonora", "SON", "MX"},
        {"tabasco", "TAB", "MX"},
        {"tamaulipas", "TAM", "MX"},
        {"tlaxcala  ", "TLA", "MX"},
        {"veracruz", "VER", "MX"},
        {"yucatan", "YUC", "MX"},
        {"zacatecas", "ZAC", "MX"},
        // Canada
        {"alberta", "AB", "CA"},
        {"british columbia", "BC", "CA"},
        {"manitoba", "MB", "CA"},
        {"new brunswick", "NB", "CA"},
        {"nova scotia", "NS", "CA"},
        {"ontario", "ON", "CA"},
        {"prince edward island", "PE", "CA"},
        {"qu\xc3\xa9""bec", "QC", "CA"},
        {"saskatchewan", "SK", "CA"},
        {"northwest territories", "NT", "CA"},
        {"nunavut", "NU", "CA"},
        {"yukon territory", "YT", "CA"},
        {"newfoundland", "NL", "CA"},
        // United States
        {"alabama", "AL", "US"},
        {"alaska", "AK", "US"},
        {"arizona", "AZ", "US"},
        {"arkansas", "AR", "US"},
        {"california", "CA", "US"},
        {"colorado", "CO", "US"},
        {"connecticut", "CT", "US"},
        {"district of columbia", "DC", "US"},
        {"delaware", "DE", "US"},
        {"florida", "FL", "US"},
        {"georgia", "GA", "US"},
        {"hawaii", "HI", "US"},
        {"idaho", "ID", "US"},
        {"illinois", "IL", "US"},
        {"indiana", "IN", "US"},
        {"iowa", "IA", "US"},
        {"kansas", "KS", "US"},
        {"kentucky", "KY", "US"},
        {"louisiana", "LA", "US"},
        {"maine", "ME", "US"},
        {"maryland", "MD", "US"},
        {"massachusetts", "MA", "US"},
        {"michigan", "MI", "US"},
        {"minnesota", "MN", "US"},
        {"mississippi", "MS", "US"},
        {"missouri", "MO", "US"},
        {"montana", "MT", "US"},
        {"nebraska", "NE", "US"},
        {"nevada", "NV", "US"},
        {"new hampshire", "NH", "US"},
        {"new jersey", "NJ", "US"},
        {"new mexico", "NM", "US"},
        {"new york", "NY", "US"},
        {"north carolina", "NC", "US"},
        {"north dakota", "ND", "US"},
        {"ohio", "OH", "US"},
        {"oklahoma", "OK", "US"},
        {"oregon", "OR", "US"},
        {"pennsylvania", "PA", "US"},
        {"rhode island", "RI", "US"},
        {"south carolina", "SC", "US"},
        {"south dakota", "SD", "US"},
        {"tennessee", "TN", "US"},
        {"texas", "TX", "US"},
        {"utah", "UT", "US"},
        {"vermont", "VT", "US"},
        {"virginia", "VA", "US"},
        {"washington", "WA", "US"},
        {"west virginia", "WV", "US"},
        {"wisconsin", "WI", "US"},
        {"wyoming", "WY", "US"},
        {"puerto rico", "PR", "US"},
        {"virgin island", "VI", "US"},
        // Brazil: names written without their letters outside ASCII
        {"acre", "AC", "BR"},
        {"alagoas", "AL", "BR"},
        {"amazonas", "AM", "BR"},
        {"bahia", "BA", "BR"},
        {"cear", "CE", "BR"},
        {"gois", "GO", "BR"},
        {"esprito santo", "ES", "BR"},
        {"maranho", "MA", "BR"},
        {"mato grosso", "MT", "BR"},
        {"mato grosso do sul", "MS", "BR"},
        {"minas gerais", "MG", "BR"},
        {"par", "PA", "BR"},
        {"paraba", "PB", "BR"},
        {"paran", "PR", "BR"},
        {"pernambuco", "PE", "BR"},
        {"piau", "PI", "BR"},
        {"rio de janeiro", "RJ", "BR"},
        {"rio grande do norte", "RN", "BR"},
        {"rio grande do sul", "RS", "BR"},
        {"rondnia", "RO", "BR"},
        {"roraima", "RR", "BR"},
        {"so paulo", "SP", "BR"},
        {"santa catarina", "SC", "BR"},
        {"sergipe", "SE", "BR"},
        {"tocantins", "TO", "BR"},
    };
    return rows;
}

QString zepAddressBook::stateKey(const QString &state)
{
    return zepUtility::stripNonAscii(state).trimmed().toLower();
}

QString zepAddressBook::abreviateState(QString state)
{
    traceEnter(QStringLiteral("abreviateState"), state);
    const QString key = stateKey(state);
    // Every address read looks its state up: its lines are made only for
    // someone who reads them.
    const bool tracing = traceListened();
    if (tracing) {
        writeLog(QStringLiteral("Original-ByteArray=%1").arg(QString::fromLatin1(state.toUtf8().toHex())));
        writeLog(QStringLiteral("Lowercase-ByteArray=%1").arg(QString::fromLatin1(key.toUtf8().toHex())));
    }
    // The rows' keys are made once, the first row of a key winning.
    static const QHash<QString, int> rowOfKey = [] {
        QHash<QString, int> rows;
        const QList<StateRow> &table = stateTable();
        for (int i = int(table.size()) - 1; i >= 0; --i)
            rows.insert(stateKey(QString::fromUtf8(table.at(i).name)), i);
        return rows;
    }();
    const auto row = rowOfKey.constFind(key);
    if (row != rowOfKey.constEnd()) {
        const QString code = QString::fromLatin1(stateTable().at(row.value()).code);
        traceReturn(tracing ? QStringLiteral("abreviatedState:%1").arg(code) : QString());
        return code;
    }
    traceReturn(tracing ? QStringLiteral("Original Name:%1").arg(state) : QString());
    return state;
}

bool zepAddressBook::isZipCode(const QString &word)
{
    for (const QChar c : word) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    }
    return false;
}
