/*
 * Declares the desktop's Prompts. Each override shows a modal QMessageBox, a QFileDialog or the
 * caller's dialog and returns the user's answer; the file choosers return no value when the user
 * cancels.
 */
#pragma once

#include "ui/Prompts.h"

#include <QCoreApplication>

namespace quill {

// The real desktop's prompts: QMessageBox, QFileDialog and our dialogs shown modally.
class QtPrompts : public virtual Prompts
{
    // Gives the class a static tr(), which the prompt source's unnamed helpers call to translate
    // the file filters.
    Q_DECLARE_TR_FUNCTIONS(QtPrompts)

public:
    void message(const QString &text, const QString &title, MessageIcon icon) override;
    Answer question(const QString &text, const QString &title) override;
    int choose(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex) override;
    std::optional<QString> chooseOpenFile(const QString &currentName) override;
    std::optional<QString> chooseSaveFile(const QString &currentName) override;
    std::optional<QString> chooseCsvOpenFile(const QString &startName) override;
    std::optional<QString> chooseCsvSaveFile(const QString &startName) override;
    int execDialog(QDialog &dialog) override;
};

} // namespace quill
