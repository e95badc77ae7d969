/*
 * Implements the scripted user. The expect calls append Steps to a queue, and each prompt the
 * program shows removes the front Step through take, compares it with what was shown and answers
 * from it. Every mismatch or unscripted prompt is added to m_problems and answered by a fallback
 * (No, Rejected, no file, or the choice's cancelling button), so the command carries on. Choice
 * buttons live in a second queue, m_choices, which is filled alongside the script and read in the
 * same order. problems() joins what went wrong with the steps never reached.
 */
#include "support/ScriptedAnswers.h"

#include <QDialog>
#include <QMetaObject>

using quill::Answer;
using quill::MessageIcon;

namespace {

// Any icon not listed, None included, reads as "no icon" in prompt descriptions and problem
// reports.
QString iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QStringLiteral("information");
    case MessageIcon::Question:
        return QStringLiteral("question");
    case MessageIcon::Warning:
        return QStringLiteral("warning");
    case MessageIcon::None:
        break;
    }
    return QStringLiteral("no icon");
}

} // namespace

QString ScriptedAnswers::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Message:
        return QStringLiteral("message");
    case Kind::Question:
        return QStringLiteral("question");
    case Kind::OpenFile:
        return QStringLiteral("Open dialog");
    case Kind::SaveFile:
        return QStringLiteral("Save dialog");
    case Kind::Printer:
        return QStringLiteral("printer dialog");
    case Kind::Dialog:
        return QStringLiteral("dialog");
    case Kind::Preview:
        return QStringLiteral("print preview");
    case Kind::Choice:
        return QStringLiteral("choice");
    case Kind::CsvOpenFile:
        return QStringLiteral("CSV Open dialog");
    case Kind::CsvSaveFile:
        return QStringLiteral("CSV Save dialog");
    }
    return QString();
}

void ScriptedAnswers::expectMessage(const QString &text, const QString &title, MessageIcon icon)
{
    // The answer is unused for messages, since a message only checks text, title and icon.
    Step step{Kind::Message, text, title, icon, Answer::No, std::nullopt, false, QString(), nullptr, {}};
    m_script.push_back(step);
}

void ScriptedAnswers::expectMessageContaining(const QStringList &parts, const QString &title, MessageIcon icon)
{
    // The joined text serves only the problem reports; matching uses textParts.
    m_script.push_back(Step{Kind::Message, parts.join(QStringLiteral(" ... ")), title, icon, Answer::No, std::nullopt,
                            false, QString(), nullptr, parts});
}

void ScriptedAnswers::expectQuestion(const QString &text, const QString &title, Answer answer)
{
    // The icon is fixed to Question; question() compares only text and title.
    Step step{Kind::Question, text, title, MessageIcon::Question, answer, std::nullopt, false, QString(), nullptr, {}};
    m_script.push_back(step);
}

void ScriptedAnswers::expectOpenFile(std::optional<QString> chosen)
{
    m_script.push_back(fileStep(Kind::OpenFile, std::move(chosen)));
}

void ScriptedAnswers::expectSaveFile(std::optional<QString> chosen)
{
    m_script.push_back(fileStep(Kind::SaveFile, std::move(chosen)));
}

void ScriptedAnswers::expectPrinter(bool chosen)
{
    m_script.push_back(
        Step{Kind::Printer, {}, {}, MessageIcon::None, Answer::No, std::nullopt, chosen, {}, nullptr, {}});
}

void ScriptedAnswers::expectPreview(bool printed)
{
    m_script.push_back(
        Step{Kind::Preview, {}, {}, MessageIcon::None, Answer::No, std::nullopt, printed, {}, nullptr, {}});
}

void ScriptedAnswers::expectDialog(DialogScript act)
{
    // An empty className lets execDialog accept a dialog of any class.
    m_script.push_back(
        Step{Kind::Dialog, {}, {}, MessageIcon::None, Answer::No, std::nullopt, false, {}, std::move(act), {}});
}

void ScriptedAnswers::expectDialog(const char *className, DialogScript act)
{
    m_script.push_back(Step{Kind::Dialog,
                            {},
                            {},
                            MessageIcon::None,
                            Answer::No,
                            std::nullopt,
                            false,
                            QString::fromLatin1(className),
                            std::move(act),
                            {}});
}

std::optional<ScriptedAnswers::Step> ScriptedAnswers::take(Kind kind, const QString &what)
{
    // promptShown runs before anything else, so a subclass sees the state as the prompt appears,
    // even for an unscripted prompt.
    promptShown();
    m_shown << what;
    if (m_script.empty()) {
        m_problems << QStringLiteral("unexpected %1 (nothing more was scripted)").arg(what);
        return std::nullopt;
    }
    // The front step is consumed even when its kind is wrong: if a question is scripted but a
    // message is shown, the question is gone and the next prompt is compared with the step after
    // it.
    Step step = std::move(m_script.front());
    m_script.pop_front();
    if (step.kind != kind) {
        m_problems << QStringLiteral("expected a %1, got %2").arg(kindName(step.kind), what);
        return std::nullopt;
    }
    return step;
}

void ScriptedAnswers::message(const QString &text, const QString &title, MessageIcon icon)
{
    const QString what = QStringLiteral("message: %1 | %2 (%3)").arg(title, text, iconName(icon));
    if (auto step = take(Kind::Message, what)) {
        bool textMatches = step->text == text;
        // With parts given, each part must appear in the text; otherwise the text must be equal.
        if (!step->textParts.isEmpty()) {
            textMatches = true;
            for (const QString &part : step->textParts)
                textMatches = textMatches && text.contains(part);
        }
        if (!textMatches || step->title != title || step->icon != icon)
            m_problems << QStringLiteral("expected message: %1 | %2 (%3), got %4")
                              .arg(step->title, step->text, iconName(step->icon), what);
    }
}

Answer ScriptedAnswers::question(const QString &text, const QString &title)
{
    const QString what = QStringLiteral("question: %1 | %2").arg(title, text);
    auto step = take(Kind::Question, what);
    if (!step)
        return Answer::No;
    // A mismatched question answers No whatever was scripted, so the command takes the declining
    // path.
    if (step->text != text || step->title != title) {
        m_problems << QStringLiteral("expected question: %1 | %2, got %3").arg(step->title, step->text, what);
        return Answer::No;
    }
    return step->answer;
}

std::optional<QString> ScriptedAnswers::chooseOpenFile(const QString &currentName)
{
    return chosenFile(Kind::OpenFile, currentName);
}

std::optional<QString> ScriptedAnswers::chooseSaveFile(const QString &currentName)
{
    return chosenFile(Kind::SaveFile, currentName);
}

int ScriptedAnswers::execDialog(QDialog &dialog)
{
    // metaObject() gives the most derived class declaring Q_OBJECT, the name that expectDialog's
    // className is compared with.
    const QString className = QString::fromLatin1(dialog.metaObject()->className());
    const QString what = QStringLiteral("dialog %1: %2").arg(className, dialog.windowTitle());
    auto step = take(Kind::Dialog, what);
    if (!step) {
        // When unscripted, the dialog is closed as rejected so the caller sees a cancel.
        dialog.done(QDialog::Rejected);
        return QDialog::Rejected;
    }
    // A wrong class is reported, but the script still runs on the dialog.
    if (!step->className.isEmpty() && step->className != className)
        m_problems << QStringLiteral("expected dialog %1, got %2").arg(step->className, what);
    bool finished = false;
    // The script runs synchronously, so finished tells whether act closed the dialog (by accept,
    // reject or done).
    const auto connection = QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    if (step->act)
        step->act(dialog);
    // Disconnecting before returning keeps a later finished signal from writing to the local flag
    // once it is gone.
    QObject::disconnect(connection);
    // A script that leaves the dialog open, or no script at all, ends with the dialog rejected and
    // a problem recorded.
    if (!finished) {
        m_problems << QStringLiteral("%1 was still open when its script ended").arg(what);
        dialog.done(QDialog::Rejected);
    }
    return dialog.result();
}

void ScriptedAnswers::expectChoice(const QStringList &textParts, const QString &title, const QStringList &buttons,
                                   int defaultIndex, int answer)
{
    Step step{Kind::Choice, textParts.join(QStringLiteral(" ... ")),
              title,        MessageIcon::Question,
              Answer::No,   std::nullopt,
              false,        QString(),
              nullptr,      textParts};
    // The step and its buttons are queued in parallel; choose takes the front of m_choices for
    // each Choice step it matches.
    m_script.push_back(step);
    m_choices.push_back(ChoiceButtons{buttons, defaultIndex, answer});
}

int ScriptedAnswers::choose(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex)
{
    const QString what = QStringLiteral("choice: %1 | %2 [%3, default %4]")
                             .arg(title, text, buttons.join(QStringLiteral("/")), QString::number(defaultIndex));
    // Unscripted, the user takes the way that changes nothing: Cancel when there is one, else the last button.
    const int safe = buttons.contains(quill::cancelCaption()) ? int(buttons.indexOf(quill::cancelCaption()))
                                                              : int(buttons.size()) - 1;
    auto step = take(Kind::Choice, what);
    if (!step)
        return safe;
    // Only reached after a Choice step was taken, so the front entry belongs to that step.
    const ChoiceButtons expected = m_choices.front();
    m_choices.pop_front();
    bool textMatches = true;
    // Every part must appear in the text; an empty parts list matches any text.
    for (const QString &part : step->textParts)
        textMatches = textMatches && text.contains(part);
    if (!textMatches || step->title != title || expected.buttons != buttons || expected.defaultIndex != defaultIndex) {
        m_problems << QStringLiteral("expected choice: %1 | %2 [%3, default %4], got %5")
                          .arg(step->title, step->text, expected.buttons.join(QStringLiteral("/")),
                               QString::number(expected.defaultIndex), what);
        // On any mismatch, the scripted answer is withheld and the safe button is returned.
        return safe;
    }
    return expected.answer;
}

void ScriptedAnswers::expectCsvOpenFile(std::optional<QString> chosen)
{
    m_script.push_back(fileStep(Kind::CsvOpenFile, std::move(chosen)));
}

void ScriptedAnswers::expectCsvSaveFile(std::optional<QString> chosen)
{
    m_script.push_back(fileStep(Kind::CsvSaveFile, std::move(chosen)));
}

std::optional<QString> ScriptedAnswers::chooseCsvOpenFile(const QString &startName)
{
    return chosenFile(Kind::CsvOpenFile, startName);
}

std::optional<QString> ScriptedAnswers::chooseCsvSaveFile(const QString &startName)
{
    return chosenFile(Kind::CsvSaveFile, startName);
}

ScriptedAnswers::Step ScriptedAnswers::fileStep(Kind kind, std::optional<QString> chosen)
{
    return Step{kind, {}, {}, MessageIcon::None, Answer::No, std::move(chosen), false, {}, nullptr, {}};
}

std::optional<QString> ScriptedAnswers::chosenFile(Kind kind, const QString &startName)
{
    // The start name is recorded before take, so it is kept even when the chooser was not
    // scripted.
    m_chooserStartNames << startName;
    auto step = take(kind, kindName(kind));
    // Returns nullopt both when the script says cancel and when the step did not match.
    return step ? step->chosen : std::nullopt;
}

QString ScriptedAnswers::problems() const
{
    QStringList all = m_problems;
    // Each unused step is reported; file, printer, preview and dialog steps have empty title and
    // text.
    for (const Step &step : m_script)
        all << QStringLiteral("scripted %1 never came: %2 %3").arg(kindName(step.kind), step.title, step.text);
    return all.join(QLatin1Char('\n'));
}
