// The preferences dialog over the form preferencesDialog.
#include "ZWPreferencesForm.h"

#include "ZWAppResources.h"
#include "ZWCtrlMgr.h"
#include "ZWTitleBar.h"
#include "ui_preferencesDialog.h"

#include <QEvent>

namespace {
constexpr int kNoWindowButtons = 0x1000;

struct LanguageRow
{
    const char *name; // UTF-8; shown in its own language, never translated
    int index;        // ZWCtrlMgr::ChangeLanguage's index
};

constexpr LanguageRow kLanguageRows[] = {
    {"English", 0},
    {"Fran\xc3\xa7" "ais", 1},
    {"Espa\xc3\xb1" "ol", 2},
    {"Portuguese", 3},
};

// The language index of a row's text; -1 for none.
int languageIndexOf(const QString &text)
{
    for (const LanguageRow &row : kLanguageRows)
        if (text == QString::fromUtf8(row.name))
            return row.index;
    return -1;
}
} // namespace

ZWPreferencesForm::ZWPreferencesForm(QWidget *parent) : ZWDialogBase(parent), ui(new Ui::preferencesDialog)
{
    initAppResources();
    // Closing the dialog must never end the tray program.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_nFrameStyle = SmallFrame;
    setFixedSize(550, 350);
    setModal(true);
    ui->setupUi(this);

    m_titleBar = new ZWTitleBar(this, tr("Preferences"), kNoWindowButtons);
    m_titleBar->setFixedHeight(42);
    ui->titleLayout->insertWidget(0, m_titleBar);

    connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnOK, &QPushButton::clicked, this, &ZWPreferencesForm::onOk);

    m_ctrl = ZWCtrlMgr::getInstance();
    m_sku = m_ctrl->GetSKU();

    ui->checkComboBox->addItem(tr("Never"));
    ui->checkComboBox->addItem(tr("Every 24 Hours"));
    if (m_sku == QLatin1String("Brazil")) {
        ui->languageComboBox->addItem(QString::fromUtf8(kLanguageRows[0].name));
        ui->languageComboBox->addItem(QString::fromUtf8(kLanguageRows[3].name));
    } else {
        for (int i = 0; i < 3; ++i)
            ui->languageComboBox->addItem(QString::fromUtf8(kLanguageRows[i].name));
    }
    ui->unitsComboBox->addItem(tr("Miles/Feet"));
    ui->unitsComboBox->addItem(tr("Kilometers/Meters"));

    // The installed settings file maps each language code to its row in
    // this edition's list; a row outside the list selects none.
    const int row = m_ctrl->GetLanguageID();
    ui->languageComboBox->setCurrentIndex(row < ui->languageComboBox->count() ? row : -1);
    ui->checkComboBox->setCurrentIndex(m_ctrl->IsCheckUpdateOn() ? 1 : 0);
    ui->unitsComboBox->setCurrentIndex(m_ctrl->IsUnitKilo() ? 1 : 0);
    ui->backupCheck->setChecked(m_ctrl->IsAutoBackup());
    ui->vailateCheck->setChecked(m_ctrl->IsAutoValidate());

    ui->backupCheck->hide();
}

ZWPreferencesForm::~ZWPreferencesForm()
{
    delete ui;
}

void ZWPreferencesForm::onOk()
{
    const int language = languageIndexOf(ui->languageComboBox->currentText());
    if (language >= 0)
        m_ctrl->ChangeLanguage(language);
    m_ctrl->SetUpdateOption(ui->checkComboBox->currentIndex());
    m_ctrl->SetUnits(ui->unitsComboBox->currentIndex());
    m_ctrl->SetAutoBackup(ui->backupCheck->isChecked());
    m_ctrl->SetAutoValidate(ui->vailateCheck->isChecked());
    accept();
}

bool ZWPreferencesForm::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this); // the form holds no list rows, so they stay
    return ZWDialogBase::event(event);
}
