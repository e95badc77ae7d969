#include "support/ScriptedPlatform.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>
#include <QStandardPaths>
#include <QSettings>
#include <QTemporaryDir>

using quill::Answer;
using quill::MessageIcon;

namespace {

// A window made in a test keeps its recent files in a folder of this test run, never in the user's own
// settings: every test program that scripts the user links this file.
struct TestSettingsFolder {
    QTemporaryDir folder;
    TestSettingsFolder()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }
};
const TestSettingsFolder testSettingsFolder;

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

QString ScriptedPlatform::kindName(Kind kind)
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

void ScriptedPlatform::expectMessage(const QString &text, const QString &title, MessageIcon icon)
{
    Step step{Kind::Message, text, title, icon, Answer::No, std::nullopt, false, QString(), nullptr, {}};
    m_script.push_back(step);
}

void ScriptedPlatform::expectMessageContaining(const QStringList &parts, const QString &title, MessageIcon icon)
{
    m_script.push_back(Step{Kind::Message, parts.join(QStringLiteral(" ... ")), title, icon, Answer::No, std::nullopt,
                            false, QString(), nullptr, parts});
}

void ScriptedPlatform::expectQuestion(const QString &text, const QString &title, Answer answer)
{
    Step step{Kind::Question, text, title, MessageIcon::Question, answer, std::nullopt, false, QString(), nullptr, {}};
    m_script.push_back(step);
}

void ScriptedPlatform::expectOpenFile(std::optional<QString> chosen)
{
    m_script.push_back(Step{Kind::OpenFile, {}, {}, MessageIcon::None, Answer::No, chosen, false, {}, nullptr, {}});
}

void ScriptedPlatform::expectSaveFile(std::optional<QString> chosen)
{
    m_script.push_back(Step{Kind::SaveFile, {}, {}, MessageIcon::None, Answer::No, chosen, false, {}, nullptr, {}});
}

void ScriptedPlatform::expectPrinter(bool chosen)
{
    m_script.push_back(
        Step{Kind::Printer, {}, {}, MessageIcon::None, Answer::No, std::nullopt, chosen, {}, nullptr, {}});
}

void ScriptedPlatform::expectPreview(bool printed)
{
    m_script.push_back(
        Step{Kind::Preview, {}, {}, MessageIcon::None, Answer::No, std::nullopt, printed, {}, nullptr, {}});
}

void ScriptedPlatform::expectDialog(DialogScript act)
{
    m_script.push_back(
        Step{Kind::Dialog, {}, {}, MessageIcon::None, Answer::No, std::nullopt, false, {}, std::move(act), {}});
}

void ScriptedPlatform::expectDialog(const char *className, DialogScript act)
{
    m_script.push_back(Step{Kind::Dialog, {}, {}, MessageIcon::None, Answer::No, std::nullopt, false,
                            QString::fromLatin1(className), std::move(act), {}});
}

std::optional<ScriptedPlatform::Step> ScriptedPlatform::take(Kind kind, const QString &what)
{
    m_busyAtLastPrompt = m_busy;
    m_shown << what;
    if (m_script.empty()) {
        m_problems << QStringLiteral("unexpected %1 (nothing more was scripted)").arg(what);
        return std::nullopt;
    }
    Step step = std::move(m_script.front());
    m_script.pop_front();
    if (step.kind != kind) {
        m_problems << QStringLiteral("expected a %1, got %2").arg(kindName(step.kind), what);
        return std::nullopt;
    }
    return step;
}

void ScriptedPlatform::message(const QString &text, const QString &title, MessageIcon icon)
{
    const QString what = QStringLiteral("message: %1 | %2 (%3)").arg(title, text, iconName(icon));
    if (auto step = take(Kind::Message, what)) {
        bool textMatches = step->text == text;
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

Answer ScriptedPlatform::question(const QString &text, const QString &title)
{
    const QString what = QStringLiteral("question: %1 | %2").arg(title, text);
    auto step = take(Kind::Question, what);
    if (!step)
        return Answer::No;
    if (step->text != text || step->title != title) {
        m_problems << QStringLiteral("expected question: %1 | %2, got %3").arg(step->title, step->text, what);
        return Answer::No;
    }
    return step->answer;
}

std::optional<QString> ScriptedPlatform::chooseOpenFile(const QString &currentName)
{
    m_chooserStartNames << currentName;
    auto step = take(Kind::OpenFile, QStringLiteral("Open dialog"));
    return step ? step->chosen : std::nullopt;
}

std::optional<QString> ScriptedPlatform::chooseSaveFile(const QString &currentName)
{
    m_chooserStartNames << currentName;
    auto step = take(Kind::SaveFile, QStringLiteral("Save dialog"));
    return step ? step->chosen : std::nullopt;
}

bool ScriptedPlatform::choosePrinter()
{
    auto step = take(Kind::Printer, QStringLiteral("printer dialog"));
    return step && step->accept;
}

bool ScriptedPlatform::previewPages(quill::PagedListing &listing)
{
    auto step = take(Kind::Preview, QStringLiteral("print preview"));
    if (!step)
        return false;
    // Laying the pages out prints nothing (it only sets the listing's font size to measure in).
    const size_t before = m_printOps.size();
    while (!listing.layOut(1000)) {
    }
    m_printOps.resize(before, PrintOp{PrintOp::Type::EndDocument, QString(), 0});
    for (int page = 0; page < listing.pageCount(); ++page)
        listing.printPage(page);
    return step->accept;
}

bool ScriptedPlatform::setFontSize(int points)
{
    m_printOps.push_back(PrintOp{PrintOp::Type::FontSize, QString(), points});
    return !m_printerFails;
}

bool ScriptedPlatform::printLine(const QString &text)
{
    m_printOps.push_back(PrintOp{PrintOp::Type::Line, text, 0});
    return !m_printerFails;
}

bool ScriptedPlatform::newPage()
{
    m_printOps.push_back(PrintOp{PrintOp::Type::NewPage, QString(), 0});
    return !m_printerFails;
}

bool ScriptedPlatform::endDocument()
{
    m_printOps.push_back(PrintOp{PrintOp::Type::EndDocument, QString(), 0});
    return !m_printerFails;
}

QStringList ScriptedPlatform::printedLines() const
{
    QStringList lines;
    for (const PrintOp &op : m_printOps)
        if (op.type == PrintOp::Type::Line)
            lines << op.text;
    return lines;
}

void ScriptedPlatform::setBusy(bool busy)
{
    if (busy)
        ++m_busySetCount;
    m_busy = busy;
}

int ScriptedPlatform::execDialog(QDialog &dialog)
{
    const QString className = QString::fromLatin1(dialog.metaObject()->className());
    const QString what = QStringLiteral("dialog %1: %2").arg(className, dialog.windowTitle());
    auto step = take(Kind::Dialog, what);
    if (!step) {
        dialog.done(QDialog::Rejected);
        return QDialog::Rejected;
    }
    if (!step->className.isEmpty() && step->className != className)
        m_problems << QStringLiteral("expected dialog %1, got %2").arg(step->className, what);
    bool finished = false;
    const auto connection = QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    if (step->act)
        step->act(dialog);
    QObject::disconnect(connection);
    if (!finished) {
        m_problems << QStringLiteral("%1 was still open when its script ended").arg(what);
        dialog.done(QDialog::Rejected);
    }
    return dialog.result();
}

void ScriptedPlatform::beginProgress(const QString &text, qint64 total)
{
    if (m_progressOpen)
        m_problems << QStringLiteral("progress begun twice: %1").arg(text);
    m_progressOpen = true;
    m_updates = 0;
    m_progressSteps.push_back({0, total, text});
}

void ScriptedPlatform::setProgress(qint64 done, qint64 total, const QString &text)
{
    if (!m_progressOpen)
        m_problems << QStringLiteral("progress without a progress window: %1").arg(text);
    ++m_updates;
    m_progressSteps.push_back({done, total, text});
    if (onProgress)
        onProgress();
}

void ScriptedPlatform::endProgress()
{
    if (!m_progressOpen)
        m_problems << QStringLiteral("progress ended that never began");
    m_progressOpen = false;
}

QString ScriptedPlatform::problems() const
{
    QStringList all = m_problems;
    if (m_progressOpen)
        all << QStringLiteral("a progress window never ended");
    for (const Step &step : m_script)
        all << QStringLiteral("scripted %1 never came: %2 %3").arg(kindName(step.kind), step.title, step.text);
    return all.join(QLatin1Char('\n'));
}

void ScriptedPlatform::expectChoice(const QStringList &textParts, const QString &title, const QStringList &buttons,
                                    int defaultIndex, int answer)
{
    Step step{Kind::Choice, textParts.join(QStringLiteral(" ... ")), title, MessageIcon::Question, Answer::No,
              std::nullopt, false, QString(), nullptr, textParts};
    m_script.push_back(step);
    m_choices.push_back(ChoiceButtons{buttons, defaultIndex, answer});
}

int ScriptedPlatform::choose(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex)
{
    const QString what = QStringLiteral("choice: %1 | %2 [%3, default %4]")
                             .arg(title, text, buttons.join(QStringLiteral("/")), QString::number(defaultIndex));
    // Unscripted, the user takes the way that changes nothing: Cancel when there is one, else the last button.
    const int safe = buttons.contains(QStringLiteral("Cancel")) ? int(buttons.indexOf(QStringLiteral("Cancel")))
                                                                : int(buttons.size()) - 1;
    auto step = take(Kind::Choice, what);
    if (!step)
        return safe;
    const ChoiceButtons expected = m_choices.front();
    m_choices.pop_front();
    bool textMatches = true;
    for (const QString &part : step->textParts)
        textMatches = textMatches && text.contains(part);
    if (!textMatches || step->title != title || expected.buttons != buttons || expected.defaultIndex != defaultIndex) {
        m_problems << QStringLiteral("expected choice: %1 | %2 [%3, default %4], got %5")
                          .arg(step->title, step->text, expected.buttons.join(QStringLiteral("/")),
                               QString::number(expected.defaultIndex), what);
        return safe;
    }
    return expected.answer;
}

namespace {

// The window keeps a recovery journal in the user's data folder: every test program that links the
// scripted user keeps its journals in Qt's test folders instead, never beside the real ones.
void useTestFolders()
{
    QStandardPaths::setTestModeEnabled(true);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(useTestFolders)
void ScriptedPlatform::expectCsvOpenFile(std::optional<QString> chosen)
{
    m_script.push_back(Step{Kind::CsvOpenFile, {}, {}, MessageIcon::None, Answer::No, chosen, false, {}, nullptr, {}});
}

void ScriptedPlatform::expectCsvSaveFile(std::optional<QString> chosen)
{
    m_script.push_back(Step{Kind::CsvSaveFile, {}, {}, MessageIcon::None, Answer::No, chosen, false, {}, nullptr, {}});
}

std::optional<QString> ScriptedPlatform::chooseCsvOpenFile(const QString &startName)
{
    m_chooserStartNames << startName;
    auto step = take(Kind::CsvOpenFile, QStringLiteral("CSV Open dialog"));
    return step ? step->chosen : std::nullopt;
}

std::optional<QString> ScriptedPlatform::chooseCsvSaveFile(const QString &startName)
{
    m_chooserStartNames << startName;
    auto step = take(Kind::CsvSaveFile, QStringLiteral("CSV Save dialog"));
    return step ? step->chosen : std::nullopt;
}
