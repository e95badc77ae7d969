/*
 * Builds a fixed-size dialog that starts from the CSV writer options passed in and returns the
 * options the user picked. The constructor fills each control from those options. It lays out
 * labels, controls and their explanatory notes in a two-column grid with the OK/Cancel row
 * beneath. options() reads the controls back, and encoding() and delimiter() turn the combo boxes'
 * item data into values. showEvent fits and centres the dialog the first time it is shown.
 */
#include "ui/dialogs/CsvExportDialog.h"

#include "ui/dialogs/DialogHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The line under a choice that says what it is for; it wraps, in the palette's own text colour.
QLabel *noteLabel(const QString &text, QWidget *parent)
{
    // Passes true where the dialog's field labels pass only text and parent, so notes and field
    // labels differ in that one setting.
    return DialogHelpers::plainLabel(text, parent, true);
}

} // namespace

// CustomizeWindowHint limits the frame to the hints listed: a title, a system menu and a close
// button, with no minimise or maximise button; MSWindowsFixedSizeDialogHint keeps the frame fixed
// on Windows.
CsvExportDialog::CsvExportDialog(const CsvWriter::Options &options, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(tr("Export CSV"));
    setObjectName(QStringLiteral("exportCsvDialog"));

    m_encodingBox = new QComboBox(this);
    m_encodingBox->setObjectName(QStringLiteral("encodingBox"));
    // Each item carries its encoding as an int in its data, which encoding() casts back to the
    // enum.
    m_encodingBox->addItem(tr("UTF-8 with byte-order mark"), int(Csv::Encoding::Utf8));
    m_encodingBox->addItem(tr("Windows-1252"), int(Csv::Encoding::Windows1252));
    m_encodingBox->setAccessibleName(tr("Encoding"));
    // Selects the item whose data equals the incoming encoding.
    m_encodingBox->setCurrentIndex(m_encodingBox->findData(int(options.encoding)));
    QLabel *encodingLabel = DialogHelpers::plainLabel(tr("&Encoding:"), this);
    // The buddy makes the label's &E mnemonic move focus to the combo box.
    encodingLabel->setBuddy(m_encodingBox);
    m_encodingNote = noteLabel(tr("Spreadsheets on Windows need the byte-order mark to read UTF-8. Windows-1252 "
                                  "is the form file's own code page."),
                               this);
    m_encodingNote->setObjectName(QStringLiteral("encodingNote"));

    m_delimiterBox = new QComboBox(this);
    m_delimiterBox->setObjectName(QStringLiteral("delimiterBox"));
    // The delimiter is stored as a QChar, so findData can match options.delimiter and delimiter()
    // reads it back with toChar().
    m_delimiterBox->addItem(tr("Comma (,)"), QChar(QLatin1Char(',')));
    m_delimiterBox->addItem(tr("Semicolon (;)"), QChar(QLatin1Char(';')));
    m_delimiterBox->addItem(tr("Tab"), QChar(QLatin1Char('\t')));
    m_delimiterBox->setAccessibleName(tr("Delimiter"));
    // A delimiter this dialog does not offer falls back to the comma.
    m_delimiterBox->setCurrentIndex(std::max(0, m_delimiterBox->findData(options.delimiter)));
    QLabel *delimiterLabel = DialogHelpers::plainLabel(tr("&Delimiter:"), this);
    delimiterLabel->setBuddy(m_delimiterBox);
    m_delimiterNote = noteLabel(tr("Many European spreadsheets expect semicolons, because there the comma is the "
                                   "decimal separator."),
                                this);
    m_delimiterNote->setObjectName(QStringLiteral("delimiterNote"));

    m_quoteAllBox = new QCheckBox(tr("&Quote every field"), this);
    m_quoteAllBox->setObjectName(QStringLiteral("quoteAllBox"));
    m_quoteAllBox->setChecked(options.quoteAll);
    m_protectFormulasBox =
        new QCheckBox(tr("&Protect cells starting with =, +, - or @ (for a spreadsheet only)"), this);
    m_protectFormulasBox->setObjectName(QStringLiteral("protectFormulasBox"));
    m_protectFormulasBox->setChecked(options.protectFormulas);
    m_spreadsheetNote =
        noteLabel(tr("To keep every cell exact in a spreadsheet, import the file with every column set to Text, or "
                     "quote every field and import with \"quoted field as text\". Protected cells start with ' so "
                     "that a spreadsheet shows them rather than running them as formulas; such a file no longer "
                     "imports back exactly."),
                  this);
    m_spreadsheetNote->setObjectName(QStringLiteral("spreadsheetNote"));

    // The helper returns the OK and Cancel buttons and the row that holds them; only the row goes
    // into the layout.
    const DialogHelpers::OkCancelButtons buttons = DialogHelpers::okCancelButtons(*this);
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;

    // Labels sit in column 0, and everything else sits in column 1, each note on the row under its
    // control. Column 1 takes any extra width.
    auto *grid = new QGridLayout;
    grid->addWidget(encodingLabel, 0, 0);
    grid->addWidget(m_encodingBox, 0, 1);
    grid->addWidget(m_encodingNote, 1, 1);
    grid->addWidget(delimiterLabel, 2, 0);
    grid->addWidget(m_delimiterBox, 2, 1);
    grid->addWidget(m_delimiterNote, 3, 1);
    grid->addWidget(m_quoteAllBox, 4, 1);
    grid->addWidget(m_protectFormulasBox, 5, 1);
    grid->addWidget(m_spreadsheetNote, 6, 1);
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
    // The notes wrap at a width that keeps the dialog of a comfortable size at any font.
    const int noteWidth = fontMetrics().averageCharWidth() * 48;
    // Example: an average character width of 7 pixels gives each note a minimum width of 336
    // pixels.
    m_encodingNote->setMinimumWidth(noteWidth);
    m_delimiterNote->setMinimumWidth(noteWidth);
    m_spreadsheetNote->setMinimumWidth(noteWidth);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Focus starts on the first choice.
    m_encodingBox->setFocus();
}

// Builds a fresh Options from the controls, so any Options field not set here keeps its default
// rather than the value the constructor received.
CsvWriter::Options CsvExportDialog::options() const
{
    CsvWriter::Options chosen;
    chosen.encoding = encoding();
    chosen.delimiter = delimiter();
    chosen.quoteAll = m_quoteAllBox->isChecked();
    chosen.protectFormulas = m_protectFormulasBox->isChecked();
    return chosen;
}

Csv::Encoding CsvExportDialog::encoding() const
{
    // Casts the int stored with the current item back to the enum.
    return Csv::Encoding(m_encodingBox->currentData().toInt());
}

QChar CsvExportDialog::delimiter() const
{
    // Reads the QChar stored with the current item.
    return m_delimiterBox->currentData().toChar();
}

void CsvExportDialog::showEvent(QShowEvent *event)
{
    // Centred on the screen the first time it is shown, at the size its layout gives it for the font.
    if (!m_centred) {
        // Set before fitting, so a later show (after the dialog is hidden and opened again) leaves
        // the dialog where it was.
        m_centred = true;
        DialogHelpers::fitAndCentreOnScreen(*this);
    }
    // The base handler runs on every show, centred or not.
    QDialog::showEvent(event);
}
