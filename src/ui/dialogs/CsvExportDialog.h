#pragma once

#include "table/CsvWriter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// File, Export CSV: how the Table goes out to a CSV file. Options in (the last ones used, or the
// defaults), options out: the encoding (UTF-8 with a byte-order mark, or Windows-1252) and the
// delimiter (comma, semicolon or tab), each with a line saying why one would choose it; whether to quote
// every field and whether to keep formula-looking cells from running in a spreadsheet, with the import
// settings that keep every cell exact in a spreadsheet. The file name is
// asked for apart, so the dialog only chooses. OK accepts; Cancel, Esc and the title-bar close button
// reject, which discards nothing. Laid out to fit the interface font, centred on the screen.
class CsvExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CsvExportDialog(const CsvWriter::Options &options = CsvWriter::Options(), QWidget *parent = nullptr);

    // The choices shown (after exec(): the ones the user made).
    CsvWriter::Options options() const;
    Csv::Encoding encoding() const;
    QChar delimiter() const;

    // --- Controls ------------------------------------------------------------------------------------
    QComboBox *encodingBox() const { return m_encodingBox; }
    QComboBox *delimiterBox() const { return m_delimiterBox; }
    QLabel *encodingNote() const { return m_encodingNote; }
    QLabel *delimiterNote() const { return m_delimiterNote; }
    QCheckBox *quoteAllBox() const { return m_quoteAllBox; }
    QCheckBox *protectFormulasBox() const { return m_protectFormulasBox; }
    QLabel *spreadsheetNote() const { return m_spreadsheetNote; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *m_encodingBox = nullptr;
    QComboBox *m_delimiterBox = nullptr;
    QLabel *m_encodingNote = nullptr;
    QLabel *m_delimiterNote = nullptr;
    QCheckBox *m_quoteAllBox = nullptr;
    QCheckBox *m_protectFormulasBox = nullptr;
    QLabel *m_spreadsheetNote = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_centred = false;
};
