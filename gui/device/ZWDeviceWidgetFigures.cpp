// The device page's figures: model, serial and version, the mileage in
// miles or kilometres, the memory bars, the address count and the loaded
// maps, read from the local device database (connection "device"). Nothing
// is written; a missing row leaves the widgets as they are. Numbers are
// read in the C locale.
#include "ZWDeviceWidget.h"

#include "WriteLog.h"
#include "ZWAddOnsModel.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWDeviceInfoWidget.h"
#include "ZWMessageBox.h"

#include "ui_deviceForm.h"
#include "ui_deviceRightForm.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr double kKmPerMile = 1.609344;

// A figure from the device kept inside the range of an int (a value
// beyond it, or infinity, is no figure a unit records; not a number is 0),
// so that no conversion below overflows.
double bounded(double x)
{
    if (std::isnan(x))
        return 0.0;
    return std::clamp(x, -2.0e9, 2.0e9);
}

// Rounds as the figures always have: half up for 0 and above; below 0 the
// value is shifted above 0 first (so -2.5 gives -2).
int roundFigure(double x)
{
    x = bounded(x);
    if (x >= 0.0)
        return int(x + 0.5);
    const int t = int(x - 1);
    return int(x - t + 0.5) + t;
}

// "h:m" of a time in hours: whole minutes, truncated, no leading zeros.
QString hoursText(float v)
{
    v = float(bounded(v));
    const int h = int(std::floor(v));
    const int m = int((v - float(h)) * 60.0f);
    return QStringLiteral("%1:%2").arg(h).arg(m);
}

// map + poi + free of a bar, kept inside an int.
int sumOf(int map, int poi, int free)
{
    return int(std::clamp<qint64>(qint64(map) + poi + free, INT_MIN, INT_MAX));
}

// A stored byte count in KiB; empty or not a number gives 0.
int kibibytes(const QVariant &value)
{
    const QString text = value.toString();
    if (text.isEmpty())
        return 0;
    return int(text.toLongLong() / 1024);
}
} // namespace

void ZWDeviceWidget::setDeviceInfo(const QString &sSn)
{
    ZWDBProxy proxy(QStringLiteral("device"));
    proxy.Select(QStringLiteral("PNDs"), QStringLiteral("sn"), sSn);
    if (!proxy.m_query.next())
        return;
    QString subs;
    if (m_pCtrlMgr->pActProfile)
        subs = m_pCtrlMgr->GetSubsBySN(m_pCtrlMgr->pActProfile->sUser, sSn);
    QString model = proxy.value(QStringLiteral("model")).toString();
    if (!subs.isEmpty())
        model += QLatin1Char('-') + subs;
    m_pForm->modelLabel->setText(model);
    m_pForm->serialLabel->setText(proxy.value(QStringLiteral("sn")).toString());
    m_pForm->versionLabel->setText(proxy.value(QStringLiteral("version")).toString());
}

void ZWDeviceWidget::setAddressInfo()
{
    int count = 0;
    {
        ZWDBProxy proxy(QStringLiteral("device"));
        proxy.Select(QStringLiteral("PNDs"), QStringLiteral("sn"), m_DevInfo.sSn);
        if (proxy.m_query.next())
            count = proxy.value(QStringLiteral("totalpoi")).toInt();
    }
    m_pRightForm->label_address->setText(addressLine(count >= 1 ? QString::number(count) : tr("N/A")));
}

QString ZWDeviceWidget::addressLine(const QString &count)
{
    return count + tr(" Addresses");
}

void ZWDeviceWidget::SetMaps(const QString &sSn)
{
    QSqlQuery count(m_db);
    count.prepare(QStringLiteral("select totalpoi from PNDs where sn = ?"));
    count.addBindValue(sSn);
    count.exec();
    m_pMapsModel->setQuery(std::move(count));
    const int pois = m_pMapsModel->columnCount() > 0
                         ? m_pMapsModel->record(0).value(QStringLiteral("totalpoi")).toInt()
                         : 0;
    m_pRightForm->label_address->setText(addressLine(pois != 0 ? QString::number(pois) : tr("N/A")));

    m_pMapsModel->clear();
    QSqlQuery maps(m_db);
    // A statement the database refuses is the fault to tell: running it
    // anyway only adds "Parameter count mismatch".
    if (!maps.prepare(QStringLiteral("select map, version from LoadedMaps where sn = ?"))) {
        reportDamage(maps.lastError());
    } else {
        maps.addBindValue(sSn);
        maps.exec();
        m_pMapsModel->setQuery(std::move(maps));
        reportDamage(m_pMapsModel->lastError());
    }
    // A new query resets the header: the version stays hidden and the
    // name column keeps its width.
    m_pMapsView->setColumnHidden(1, true);
    m_pMapsView->horizontalHeader()->resizeSection(0, 1000);
}

void ZWDeviceWidget::reportDamage(const QSqlError &error)
{
    if (!error.isValid() || m_bReportedDamage)
        return;
    // Once per page: the figures stay empty and the program goes on. The box
    // waits for the event loop, so a page being built is complete.
    m_bReportedDamage = true;
    WriteLog(1, "[ZWDeviceWidget][SetMaps]device.db unreadable: %s", error.text().toUtf8().constData());
    const QString text = tr("The local database %1 cannot be read (%2). The device's figures and maps are not shown.")
                             .arg(m_db.databaseName().toHtmlEscaped(), error.text().toHtmlEscaped());
    QTimer::singleShot(0, this, [this, text] {
        runBox(this, QStringLiteral("<p align=center><font size=4><br>%1").arg(text), ZWMessageBox::SHORT_NOTICE_TYPE);
    });
}

void ZWDeviceWidget::setMemoryInfo(const QString &sSn)
{
    ZWDBProxy proxy(QStringLiteral("device"));
    proxy.m_query.prepare(QStringLiteral("select map, poi, free, sdmap, sdpoi, sdfree, totalspace, sdtotalspace "
                                         "from Memory where sn = ?"));
    proxy.m_query.addBindValue(sSn);
    if (!proxy.m_query.exec() || !proxy.m_query.next())
        return;
    const auto kib = [&proxy](const char *column) { return kibibytes(proxy.value(QLatin1String(column))); };

    m_pDeviceMemory->m_nMap = kib("map");
    m_pDeviceMemory->m_nPoi = kib("poi");
    m_pDeviceMemory->m_nFree = kib("free");
    const int total = kib("totalspace");
    m_pDeviceMemory->m_nTotal =
        total >= 1 ? total : sumOf(m_pDeviceMemory->m_nMap, m_pDeviceMemory->m_nPoi, m_pDeviceMemory->m_nFree);

    m_pCardMemory->m_nMap = kib("sdmap");
    m_pCardMemory->m_nPoi = kib("sdpoi");
    const int cardFree = kib("sdfree");
    m_pCardMemory->m_nFree = cardFree == 0 ? 100 : cardFree;
    const int cardTotal = kib("sdtotalspace");
    m_pCardMemory->m_nTotal =
        cardTotal >= 1 ? cardTotal : sumOf(m_pCardMemory->m_nMap, m_pCardMemory->m_nPoi, m_pCardMemory->m_nFree);
}

void ZWDeviceWidget::setMileageInfo(const QString &sSn)
{
    ZWDBProxy proxy(QStringLiteral("device"));
    proxy.Select(QStringLiteral("Mileage"), QStringLiteral("sn"), sSn);
    if (!proxy.m_query.next())
        return;
    const bool kilo = m_pCtrlMgr->IsUnitKilo();

    enum Kind { Driven, Distance, Speed, Time };
    struct Figure
    {
        const char *column;
        QLabel *label;
        Kind kind;
    };
    const Figure figures[] = {
        {"driven", m_pForm->distanceLabel, Driven},
        {"avgspeed", m_pForm->avgLabel, Speed},
        {"topspeed", m_pForm->routeLabel, Speed},
        {"longtripdistance", m_pForm->tripLabel, Distance},
        {"longtriptime", m_pForm->tripLabel_2, Time},
        {"avgtripdistance", m_pForm->tripLabel_3, Distance},
        {"avgtriptime", m_pForm->tripLabel_4, Time},
    };
    for (const Figure &figure : figures) {
        const QString text = proxy.value(QLatin1String(figure.column)).toString();
        if (text.isEmpty() || text == QLatin1String("N/A")) {
            figure.label->setText(tr("N/A"));
            continue;
        }
        const float v = text.toFloat(); // C locale; not a number gives 0
        // The product is kept in single precision before it is rounded.
        const float km = float(double(v) * kKmPerMile);
        QString shown;
        switch (figure.kind) {
        case Driven:
            shown = kilo ? QString::number(roundFigure(km)) + QStringLiteral(" km. ")
                         : QString::number(v, 'f', 0) + QStringLiteral(" mi. ");
            break;
        case Distance:
            shown = kilo ? QString::number(roundFigure(km)) + QStringLiteral(" km. ")
                         : QString::number(roundFigure(v)) + QStringLiteral(" mi. ");
            break;
        case Speed:
            shown = kilo ? QString::number(roundFigure(km)) + QStringLiteral(" km/h ")
                         : QString::number(roundFigure(v)) + QStringLiteral(" mph ");
            break;
        case Time:
            shown = hoursText(v);
            break;
        }
        figure.label->setText(shown);
    }
}
