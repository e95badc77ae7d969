#include "ui/QtPrompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace quill {

namespace {

constexpr const char *kFormFilter = QT_TRANSLATE_NOOP("QtPrompts", "Form Files (*.fdb)");
const QString kFormSuffix = QStringLiteral("fdb");

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The program's message box. It is always wide enough for its whole title: the window manager draws the
// title in its own, often bold, font beside the window icon and up to three frame buttons, and QMessageBox
// sizes itself for its text alone. A question (answersOnly) is answered by its buttons only: QMessageBox
// would take Esc and the title bar's close button for No, which at "Save file before exiting?" throws the
// user's changes away.
class MessageBox : public QMessageBox
{
public:
    MessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons, bool answersOnly)
        : QMessageBox(icon, title, text, buttons, QApplication::activeWindow()), m_answersOnly(answersOnly)
    {
        fitTitle();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_answersOnly && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        // A button's answer closes the box without a close event; this is Esc's and the close button's.
        if (m_answersOnly && !clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::WindowTitleChange)
            fitTitle();
        QMessageBox::changeEvent(event);
    }

private:
    // The box takes its width from its layout's minimum, so the button row, which spans the whole box,
    // carries the title's width: the title in bold, and a square of two lines' height for the icon and
    // for each of three frame buttons.
    void fitTitle()
    {
        auto *buttons = findChild<QDialogButtonBox *>();
        if (!buttons || !layout())
            return;
        QFont titleFont = font();
        titleFont.setBold(true);
        const QFontMetrics metrics(titleFont);
        const int frameRoom = 4 * 2 * metrics.height();
        const QMargins margins = layout()->contentsMargins();
        buttons->setMinimumWidth(
            std::max(0, metrics.horizontalAdvance(windowTitle()) + frameRoom - margins.left() - margins.right()));
    }

    bool m_answersOnly;
};

// A file chooser for one kind of file (`filters`, `suffix`), starting where `startName` is, with its name
// filled in. No value: the user cancelled.
std::optional<QString> runFileDialog(QFileDialog::AcceptMode mode, const QString &startName, const QStringList &filters,
                                     const QString &suffix, bool confirmOverwrite)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    if (!startName.trimmed().isEmpty()) {
        const QFileInfo start(startName);
        if (start.dir().exists())
            dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// The form file choosers. Save As asks its own overwrite question, and only Save As asks it.
std::optional<QString> runFormFileDialog(QFileDialog::AcceptMode mode, const QString &currentName)
{
    return runFileDialog(mode, currentName, {QtPrompts::tr(kFormFilter)}, kFormSuffix, false);
}

// The CSV file choosers; the Save chooser asks before replacing a file.
std::optional<QString> runCsvFileDialog(QFileDialog::AcceptMode mode, const QString &startName)
{
    return runFileDialog(mode, startName, {QtPrompts::tr("CSV Files (*.csv)"), QtPrompts::tr("All Files (*)")},
                         QStringLiteral("csv"), true);
}

} // namespace

void QtPrompts::message(const QString &text, const QString &title, MessageIcon icon)
{
    MessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, false);
    box.exec();
}

Answer QtPrompts::question(const QString &text, const QString &title)
{
    MessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, true);
    box.setDefaultButton(QMessageBox::Yes);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

std::optional<QString> QtPrompts::chooseOpenFile(const QString &currentName)
{
    return runFormFileDialog(QFileDialog::AcceptOpen, currentName);
}

std::optional<QString> QtPrompts::chooseSaveFile(const QString &currentName)
{
    return runFormFileDialog(QFileDialog::AcceptSave, currentName);
}

int QtPrompts::execDialog(QDialog &dialog)
{
    return dialog.exec();
}

int QtPrompts::choose(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex)
{
    const int cancel = int(buttons.indexOf(cancelCaption()));
    MessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, cancel < 0);
    std::vector<QPushButton *> pushButtons;
    for (int i = 0; i < buttons.size(); ++i)
        pushButtons.push_back(
            box.addButton(buttons.at(i), i == cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    if (defaultIndex >= 0 && defaultIndex < int(pushButtons.size()))
        box.setDefaultButton(pushButtons[size_t(defaultIndex)]);
    if (cancel >= 0)
        box.setEscapeButton(pushButtons[size_t(cancel)]);
    box.exec();
    for (size_t i = 0; i < pushButtons.size(); ++i)
        if (box.clickedButton() == pushButtons[i])
            return int(i);
    return cancel >= 0 ? cancel : defaultIndex;
}

std::optional<QString> QtPrompts::chooseCsvOpenFile(const QString &startName)
{
    return runCsvFileDialog(QFileDialog::AcceptOpen, startName);
}

std::optional<QString> QtPrompts::chooseCsvSaveFile(const QString &startName)
{
    return runCsvFileDialog(QFileDialog::AcceptSave, startName);
}
} // namespace quill
