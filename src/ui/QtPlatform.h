#pragma once

#include "ui/Platform.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

class QPrinter;
class QPainter;

namespace quill {

// The real desktop: QMessageBox, QFileDialog, QPrintDialog, QPrinter through QPainter, and the
// application's override cursor.
class QtPlatform : public Platform
{
    Q_DECLARE_TR_FUNCTIONS(QtPlatform)

public:
    QtPlatform();
    ~QtPlatform() override;

    void message(const QString &text, const QString &title, MessageIcon icon) override;
    Answer question(const QString &text, const QString &title) override;
    std::optional<QString> chooseOpenFile(const QString &currentName) override;
    std::optional<QString> chooseSaveFile(const QString &currentName) override;

    bool choosePrinter() override;
    bool setFontSize(int points) override;
    bool printLine(const QString &text) override;
    bool newPage() override;
    bool endDocument() override;
    qreal printPageWidth() override;
    qreal printTextWidth(const QString &text) override;

    void setBusy(bool busy) override;
    bool isBusy() const override;

    int execDialog(QDialog &dialog) override;
    int choose(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex) override;

    // The program's own preview (PrintPreviewDialog) on the printer and settings chosen last.
    bool previewPages(PagedListing &listing) override;

    std::optional<QString> chooseCsvOpenFile(const QString &startName) override;
    std::optional<QString> chooseCsvSaveFile(const QString &startName) override;

    // A QProgressDialog, application-modal, that shows itself after half a second. setProgress() also
    // lets the event loop run, so work on this thread (printing) keeps the window painting.
    void beginProgress(const QString &text, qint64 total) override;
    void setProgress(qint64 done, qint64 total, const QString &text) override;
    bool progressCancelled() const override;
    void endProgress() override;

private:
    struct PrintJob;
    QPointer<QProgressDialog> m_progress;
    QElapsedTimer m_progressClock;
    std::unique_ptr<QObject> m_inputHold; // holds back input meant for other windows
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<PrintJob> m_job;
    bool m_busy = false;
};

} // namespace quill
