// ZWSharePOIForm: the modal "Share POI" / "Share Category" form that the
// address-book page opens for the entry in its editor (form sharePoiDialog).
//
// It shows the entry in four labels and offers a recipients field and a
// personal message, both holding a hint text that goes when the field takes
// the focus and comes back when it is left empty. Share sends nothing: no
// channel or format exists for it. Cancel and the title bar's close button
// end the form. The labels show names from the user's address book as plain
// text, never as markup. GUI thread only.
#pragma once

#include "ZWDialogBase.h"

#include <QString>

class QEvent;
namespace Ui {
class sharePoiDialog;
}

class ZWSharePOIForm : public ZWDialogBase
{
    Q_OBJECT

public:
    // The kind of the shared entry.
    enum { SharePOI = 4129 };

    // kind SharePOI shares a POI; any other value a category (the page
    // passes 1). Modal, fixed at 550 x 370, the focus on Cancel.
    ZWSharePOIForm(QWidget *parent, int kind);
    ~ZWSharePOIForm() override;

    // Fills the labels: the name; for a POI the second text as the street
    // line, for a category "-" and the second text beside the name; the
    // third text below. The message field gets the default message for name.
    void setShareContent(const QString &name, const QString &second, const QString &third);

    int kind() const { return m_kind; }

    // The form's widgets, for tests (found by their object names too).
    Ui::sharePoiDialog *ui = nullptr;

public slots:
    // Share: nothing is sent and the form stays open.
    void onShare();

protected:
    // The hint texts of the two fields; never consumes an event.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString recipientsHint() const;
    QString defaultMessage() const;

    int m_kind = SharePOI;
};
