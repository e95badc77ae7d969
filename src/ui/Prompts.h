#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

class QDialog;

namespace quill {

enum class MessageIcon { None, Information, Question, Warning };
enum class Answer { Yes, No };

// The caption of the Cancel button among the buttons of Prompts::choose(), which Esc and the title bar's
// close button press; one text, so that every caller and the platform agree on it in any language.
inline QString cancelCaption()
{
    return QCoreApplication::translate("Platform", "Cancel");
}

// Everything the user is asked or told in a window of its own: message boxes, questions, the Open/Save
// file choosers, and our own dialogs shown modally. The program uses QtPrompts; tests script the user's
// answers (ScriptedAnswers) and record what was shown.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // A modal message box with one OK button; Warning is for a failure the user must know about. A box is
    // always wide enough to show its whole title.
    virtual void message(const QString &text, const QString &title, MessageIcon icon) = 0;
    // A modal Yes/No question with the question-mark icon; Yes is the default button. Only Yes or No
    // answers it: Esc and the title bar's close button do nothing.
    virtual Answer question(const QString &text, const QString &title) = 0;
    // A modal question answered by one of `buttons` (their texts, left to right); returns the index of the
    // one pressed. `defaultIndex` is the default button (Enter). Only a button answers it: Esc and the
    // title bar's close button do nothing, unless one button is cancelCaption(), which they then press.
    virtual int choose(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex) = 0;

    // The Open and Save file choosers, starting from the current file name ("Form Files (*.fdb)",
    // default suffix "fdb", no overwrite question of their own). No value: the user cancelled.
    virtual std::optional<QString> chooseOpenFile(const QString &currentName) = 0;
    virtual std::optional<QString> chooseSaveFile(const QString &currentName) = 0;
    // The Open and Save file choosers for CSV files ("CSV Files (*.csv)", default suffix "csv"), starting
    // in the folder of `startName` with its name filled in. The Save chooser asks before replacing a
    // file. No value: the user cancelled.
    virtual std::optional<QString> chooseCsvOpenFile(const QString &startName) = 0;
    virtual std::optional<QString> chooseCsvSaveFile(const QString &startName) = 0;

    // Shows one of our dialogs modally and returns when it has closed, with QDialog's result code.
    virtual int execDialog(QDialog &dialog) = 0;
};

} // namespace quill
