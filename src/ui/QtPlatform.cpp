#include "ui/QtPlatform.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>

namespace quill {

namespace {

const QString kFormFilter = QStringLiteral("Form Files (*.fdb)");
const QString kFormSuffix = QStringLiteral("fdb");

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

std::optional<QString> runFileDialog(QFileDialog::AcceptMode mode, const QString &currentName)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(kFormFilter);
    dialog.setDefaultSuffix(kFormSuffix);
    // Save As asks its own overwrite question, and only Save As asks it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Start where the current form file is, with its name filled in.
    if (!currentName.trimmed().isEmpty()) {
        const QFileInfo current(currentName);
        if (current.dir().exists())
            dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace


void QtPlatform::message(const QString &text, const QString &title, MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

Answer QtPlatform::question(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

std::optional<QString> QtPlatform::chooseOpenFile(const QString &currentName)
{
    return runFileDialog(QFileDialog::AcceptOpen, currentName);
}

std::optional<QString> QtPlatform::chooseSaveFile(const QString &currentName)
{
    return runFileDialog(QFileDialog::AcceptSave, currentName);
}

void QtPlatform::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

bool QtPlatform::isBusy() const
{
    return m_busy;
}

int QtPlatform::execDialog(QDialog &dialog)
{
    return dialog.exec();
}

} // namespace quill
