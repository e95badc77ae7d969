#pragma once

#include "ui/Platform.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QDialog;

// The user, scripted: a test says in order what the program will ask and how the user answers
// ("the next question is Over Write? and the answer is No"), then runs a command. Every prompt is
// checked against the script; a prompt the script did not expect is recorded as a problem and answered
// the safe way (No, cancel). Printed output is recorded operation by operation.
class ScriptedPlatform : public quill::Platform
{
public:
    using DialogScript = std::function<void(QDialog &)>;

    enum class Kind { Message, Question, OpenFile, SaveFile, Printer, Dialog, Preview, Choice, CsvOpenFile, CsvSaveFile };

    struct PrintOp
    {
        enum class Type { FontSize, Line, NewPage, EndDocument };
        Type type;
        QString text; // the line printed
        int points = 0;
        bool operator==(const PrintOp &other) const
        {
            return type == other.type && text == other.text && points == other.points;
        }
    };

    // --- The script --------------------------------------------------------------------------------
    void expectMessage(const QString &text, const QString &title, quill::MessageIcon icon);
    // A message whose text holds each of `parts` (for texts that carry the system's own reason).
    void expectMessageContaining(const QStringList &parts, const QString &title, quill::MessageIcon icon);
    void expectQuestion(const QString &text, const QString &title, quill::Answer answer);
    // No value: the user cancels the chooser.
    void expectOpenFile(std::optional<QString> chosen);
    void expectSaveFile(std::optional<QString> chosen);
    void expectPrinter(bool chosen);
    // The dialog is handed to `act` while it is "shown"; act presses its buttons (e.g. addClicked()).
    void expectDialog(DialogScript act);
    // A dialog of a given class name (metaObject()->className()).
    void expectDialog(const char *className, DialogScript act);
    // The print preview: it lays its listing out and draws every page once, and `printed` is whether the
    // user then pressed Print in it (the printer dialog follows).
    void expectPreview(bool printed);

    // A question with buttons of their own: its text holds each of `textParts`, its buttons are `buttons`
    // with `defaultIndex` the default, and the user presses `answer` (an index into buttons).
    void expectChoice(const QStringList &textParts, const QString &title, const QStringList &buttons, int defaultIndex,
                      int answer);
    // The CSV file choosers (Import CSV, Export CSV); no value: the user cancels.
    void expectCsvOpenFile(std::optional<QString> chosen);
    void expectCsvSaveFile(std::optional<QString> chosen);

    // --- What happened -------------------------------------------------------------------------------
    // Empty when every prompt matched the script and every scripted answer was used.
    QString problems() const;
    bool clean() const { return problems().isEmpty(); }
    int pendingAnswers() const { return int(m_script.size()); }
    // The current file name each chooser was opened with, in order.
    QStringList chooserStartNames() const { return m_chooserStartNames; }
    // Every prompt shown, as "Kind: title | text".
    QStringList shown() const { return m_shown; }

    const std::vector<PrintOp> &printOps() const { return m_printOps; }
    QStringList printedLines() const;
    void clearPrinted() { m_printOps.clear(); }
    // Make the printer's operations report failure (the command must carry on regardless).
    void setPrinterFails(bool fails) { m_printerFails = fails; }
    // The printer's page width in characters (100 unless set; 0: no line is too wide).
    void setPrintPageWidth(int characters) { m_pageWidth = characters; }

    // The busy pointer: its value now, and how often it was set to the hourglass.
    int busySetCount() const { return m_busySetCount; }
    // Whether the busy pointer was showing when the last prompt was shown.
    bool busyAtLastPrompt() const { return m_busyAtLastPrompt; }

    // The progress windows shown: their first text (beginProgress), then every update (setProgress).
    struct ProgressStep
    {
        qint64 done = 0;
        qint64 total = 0;
        QString text;
    };
    const std::vector<ProgressStep> &progressSteps() const { return m_progressSteps; }
    // The user presses Cancel at the `update`-th update of a progress window (1: the first).
    void cancelProgressAt(int update) { m_cancelAt = update; }
    // Runs on every update while the work goes on (to see what the program does meanwhile).
    std::function<void()> onProgress;

    // --- quill::Platform -----------------------------------------------------------------------------
    void message(const QString &text, const QString &title, quill::MessageIcon icon) override;
    quill::Answer question(const QString &text, const QString &title) override;
    std::optional<QString> chooseOpenFile(const QString &currentName) override;
    std::optional<QString> chooseSaveFile(const QString &currentName) override;
    bool choosePrinter() override;
    bool setFontSize(int points) override;
    bool printLine(const QString &text) override;
    bool newPage() override;
    bool endDocument() override;
    // A page `m_pageWidth` characters wide, each character one unit.
    qreal printPageWidth() override { return m_pageWidth; }
    qreal printTextWidth(const QString &text) override { return text.size(); }
    void setBusy(bool busy) override;
    bool isBusy() const override { return m_busy; }
    int execDialog(QDialog &dialog) override;
    bool previewPages(quill::PagedListing &listing) override;
    int choose(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex) override;
    std::optional<QString> chooseCsvOpenFile(const QString &startName) override;
    std::optional<QString> chooseCsvSaveFile(const QString &startName) override;
    void beginProgress(const QString &text, qint64 total) override;
    void setProgress(qint64 done, qint64 total, const QString &text) override;
    bool progressCancelled() const override { return m_cancelAt > 0 && m_updates >= m_cancelAt; }
    void endProgress() override;

private:
    struct Step
    {
        Kind kind;
        QString text;
        QString title;
        quill::MessageIcon icon = quill::MessageIcon::None;
        quill::Answer answer = quill::Answer::No;
        std::optional<QString> chosen;
        bool accept = false;
        QString className;
        DialogScript act;
        QStringList textParts; // expectMessageContaining: the text need only hold these
    };

    std::optional<Step> take(Kind kind, const QString &what);
    static QString kindName(Kind kind);

    std::deque<Step> m_script;
    // The buttons of each scripted choice, in script order: the default's and the answer's index.
    struct ChoiceButtons
    {
        QStringList buttons;
        int defaultIndex = 0;
        int answer = 0;
    };
    std::deque<ChoiceButtons> m_choices;
    QStringList m_problems;
    QStringList m_shown;
    QStringList m_chooserStartNames;
    std::vector<PrintOp> m_printOps;
    bool m_printerFails = false;
    int m_pageWidth = 100;
    bool m_busy = false;
    int m_busySetCount = 0;
    bool m_busyAtLastPrompt = false;
    std::vector<ProgressStep> m_progressSteps;
    bool m_progressOpen = false;
    int m_updates = 0; // of the progress window now open
    int m_cancelAt = 0;
};
