#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace quill {

enum class MessageIcon { None, Information, Question, Warning };
enum class Answer { Yes, No };

// Everything a command needs from the desktop that a test must be able to answer for the user: message
// boxes, the Open/Save file choosers, the printer choice, the printer's four operations, the busy
// pointer, the progress of long work, and showing one of our own dialogs modally. The program uses QtPlatform; tests
// use a scripted platform that replays the user's answers and records what was shown and printed.
// A listing the print preview draws one page at a time. Its pages are laid out a slice at a time, so that
// the first page of a large Table shows at once and the window keeps running while the rest are counted.
class PagedListing
{
public:
    virtual ~PagedListing() = default;
    // Lays out further pages for about `milliseconds`; true once every page is known.
    virtual bool layOut(int milliseconds) = 0;
    // The pages laid out so far: at least one.
    virtual int pageCount() const = 0;
    // Prints page `page` (from 0, below pageCount()) through the printer's operations, exactly as Print
    // prints it, and ends the document.
    virtual void printPage(int page) = 0;
};

// The caption of the Cancel button among the buttons of Platform::choose(), which Esc and the title bar's
// close button press; one text, so that every caller and the platform agree on it in any language.
inline QString cancelCaption()
{
    return QCoreApplication::translate("Platform", "Cancel");
}

class Platform
{
public:
    virtual ~Platform() = default;

    // A modal message box with one OK button; Warning is for a failure the user must know about. A box is
    // always wide enough to show its whole title.
    virtual void message(const QString &text, const QString &title, MessageIcon icon) = 0;
    // A modal Yes/No question with the question-mark icon; Yes is the default button. Only Yes or No
    // answers it: Esc and the title bar's close button do nothing.
    virtual Answer question(const QString &text, const QString &title) = 0;

    // The Open and Save file choosers, starting from the current file name ("Form Files (*.fdb)",
    // default suffix "fdb", no overwrite question of their own). No value: the user cancelled.
    virtual std::optional<QString> chooseOpenFile(const QString &currentName) = 0;
    virtual std::optional<QString> chooseSaveFile(const QString &currentName) = 0;

    // The printer-selection dialog; false when the user cancelled it. The printer chosen receives the
    // lines printed until endDocument().
    virtual bool choosePrinter() = 0;
    // The printer's four operations; each returns false when the printer reports a failure.
    virtual bool setFontSize(int points) = 0;
    virtual bool printLine(const QString &text) = 0;
    virtual bool newPage() = 0;
    virtual bool endDocument() = 0;
    // The width of the printer's page and of `text` in the font size set last, both in the printer's own
    // units, so a listing can wrap a line that would run off the page. A page width of 0 (a platform without
    // a page) means no line is ever too wide.
    virtual qreal printPageWidth() { return 0; }
    virtual qreal printTextWidth(const QString &text)
    {
        Q_UNUSED(text);
        return 0;
    }

    // The program's one busy pointer (hourglass): a single value that is set and reset, not a stack.
    virtual void setBusy(bool busy) = 0;
    virtual bool isBusy() const = 0;

    // Shows one of our dialogs modally and returns when it has closed, with QDialog's result code.
    virtual int execDialog(QDialog &dialog) = 0;

    // The print preview: shows the pages of `listing` as Print prints them, drawing each page as it is looked
    // at through the printer's operations, while the listing lays out the rest a slice at a time. True when
    // the user pressed Print in it; the caller then prints as File, Print does. Without a preview of its own
    // a platform only lays the listing out.
    virtual bool previewPages(PagedListing &listing)
    {
        while (!listing.layOut(1000)) {
        }
        return false;
    }
    // A modal question answered by one of `buttons` (their texts, left to right); returns the index of the
    // one pressed. `defaultIndex` is the default button (Enter). Only a button answers it: Esc and the
    // title bar's close button do nothing, unless one button is cancelCaption(), which they then press.
    virtual int choose(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex) = 0;
    // The progress of long work (opening, saving or printing a large Table): a modal window with `text`, a
    // bar and a Cancel button (Esc presses it). It appears only when the work lasts longer than about half
    // a second, but from beginProgress() to endProgress() it keeps the user's input away from every other
    // window. `total` may be 0 until it is known. setProgress() also lets the windows paint and the Cancel
    // be pressed, so work running on this thread (a printout) calls it every so often. progressCancelled()
    // is whether the user has pressed Cancel. Without a window of its own a platform shows nothing and is
    // never cancelled.
    virtual void beginProgress(const QString &text, qint64 total)
    {
        Q_UNUSED(text);
        Q_UNUSED(total);
    }
    virtual void setProgress(qint64 done, qint64 total, const QString &text)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
        Q_UNUSED(text);
    }
    virtual bool progressCancelled() const { return false; }
    virtual void endProgress() {}

    // The Open and Save file choosers for CSV files ("CSV Files (*.csv)", default suffix "csv"), starting
    // in the folder of `startName` with its name filled in. The Save chooser asks before replacing a
    // file. No value: the user cancelled.
    virtual std::optional<QString> chooseCsvOpenFile(const QString &startName) = 0;
    virtual std::optional<QString> chooseCsvSaveFile(const QString &startName) = 0;
};

// Sets the busy pointer for the life of a scope and restores the default however the scope ends.
class BusyPointer
{
public:
    explicit BusyPointer(Platform &platform) : m_platform(platform) { m_platform.setBusy(true); }
    ~BusyPointer() { m_platform.setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    Platform &m_platform;
};

// Shows the platform's progress for the life of a scope and ends it however the scope ends.
class ProgressScope
{
public:
    ProgressScope(Platform &platform, const QString &text, qint64 total) : m_platform(platform)
    {
        m_platform.beginProgress(text, total);
    }
    ~ProgressScope() { m_platform.endProgress(); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

private:
    Platform &m_platform;
};

} // namespace quill
