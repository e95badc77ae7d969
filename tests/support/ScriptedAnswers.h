#pragma once

#include "ui/Prompts.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class QDialog;

// The user, scripted: a test says in order what the program will ask and how the user answers
// ("the next question is Over Write? and the answer is No"), then runs a command. Every prompt is
// checked against the script; a prompt the script did not expect is recorded as a problem and answered
// the safe way (No, cancel). The printer dialog and the print preview are answered from the same script
// (by RecordingPrinter), so their order among the other prompts is checked too.
class ScriptedAnswers : public virtual quill::Prompts
{
public:
    using DialogScript = std::function<void(QDialog &)>;

    enum class Kind {
        Message,
        Question,
        OpenFile,
        SaveFile,
        Printer,
        Dialog,
        Preview,
        Choice,
        CsvOpenFile,
        CsvSaveFile
    };

    // One scripted prompt and its answer.
    struct Step {
        Kind kind;
        QString text;
        QString title;
        quill::MessageIcon icon = quill::MessageIcon::None;
        quill::Answer answer = quill::Answer::No;
        std::optional<QString> chosen;
        bool accept = false;
        QString className;
        DialogScript act;
        QStringList textParts; // expectMessageContaining, expectChoice: the text need only hold these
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
    int pendingAnswers() const { return int(m_script.size()); }
    // The current file name each chooser was opened with, in order.
    QStringList chooserStartNames() const { return m_chooserStartNames; }
    // Every prompt shown, as "Kind: title | text".
    QStringList shown() const { return m_shown; }

    // The next scripted step, which must be of `kind`; `what` is the prompt as shown. No value: the
    // prompt was not the one scripted (recorded as a problem).
    std::optional<Step> take(Kind kind, const QString &what);
    void addProblem(const QString &problem) { m_problems << problem; }

    // --- quill::Prompts ------------------------------------------------------------------------------
    void message(const QString &text, const QString &title, quill::MessageIcon icon) override;
    quill::Answer question(const QString &text, const QString &title) override;
    int choose(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex) override;
    std::optional<QString> chooseOpenFile(const QString &currentName) override;
    std::optional<QString> chooseSaveFile(const QString &currentName) override;
    std::optional<QString> chooseCsvOpenFile(const QString &startName) override;
    std::optional<QString> chooseCsvSaveFile(const QString &startName) override;
    int execDialog(QDialog &dialog) override;

protected:
    // Called as each prompt is shown, before it is answered.
    virtual void promptShown() {}

private:
    static QString kindName(Kind kind);
    // A file chooser's step, and the answer to a file chooser opened on `startName`.
    static Step fileStep(Kind kind, std::optional<QString> chosen);
    std::optional<QString> chosenFile(Kind kind, const QString &startName);

    std::deque<Step> m_script;
    // The buttons of each scripted choice, in script order: the default's and the answer's index.
    struct ChoiceButtons {
        QStringList buttons;
        int defaultIndex = 0;
        int answer = 0;
    };
    std::deque<ChoiceButtons> m_choices;
    QStringList m_problems;
    QStringList m_shown;
    QStringList m_chooserStartNames;
};
