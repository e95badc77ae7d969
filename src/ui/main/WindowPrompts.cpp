// The questions and notes that keep the user's work safe from other programs and from crashes: the file
// another copy holds, the file another program changed, the unsaved changes a crash left behind, the
// journal that cannot be written and the backup an unfinished save left.
#include "ui/main/WindowPrompts.h"

#include "ui/dialogs/ConflictDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include <algorithm>

using quill::Answer;
using quill::MessageIcon;

namespace {

// The titles and captions here are only marked for translation; each is translated where it is
// used, through WindowPrompts::tr, so it must keep the "WindowPrompts" context to find its
// translation.
constexpr const char *kFileChangedTitle = QT_TRANSLATE_NOOP("WindowPrompts", "File Changed");
constexpr const char *kFileDeletedTitle = QT_TRANSLATE_NOOP("WindowPrompts", "File Deleted");
constexpr const char *kFileInUseTitle = QT_TRANSLATE_NOOP("WindowPrompts", "File In Use");
constexpr const char *kRestoreTitle = QT_TRANSLATE_NOOP("WindowPrompts", "Restore Unsaved Changes");
constexpr const char *kJournalTitle = QT_TRANSLATE_NOOP("WindowPrompts", "Recovery Journal");
constexpr const char *kBackupTitle = QT_TRANSLATE_NOOP("WindowPrompts", "Backup Left Over");
constexpr const char *kYes = QT_TRANSLATE_NOOP("WindowPrompts", "&Yes");
constexpr const char *kNo = QT_TRANSLATE_NOOP("WindowPrompts", "&No");
constexpr const char *kOpenAnyway = QT_TRANSLATE_NOOP("WindowPrompts", "Open anyway");
constexpr const char *kSaveAnyway = QT_TRANSLATE_NOOP("WindowPrompts", "Save anyway");
constexpr const char *kRestore = QT_TRANSLATE_NOOP("WindowPrompts", "Restore");
constexpr const char *kDiscard = QT_TRANSLATE_NOOP("WindowPrompts", "Discard");
constexpr const char *kMerge = QT_TRANSLATE_NOOP("WindowPrompts", "&Merge");
constexpr const char *kReplaceTheirs = QT_TRANSLATE_NOOP("WindowPrompts", "&Replace theirs");

QString native(const QString &path)
{
    // Shows the path with the platform's separators: on Windows "C:/data/a.fdb" shows as
    // "C:\data\a.fdb", while elsewhere the path is unchanged.
    return QDir::toNativeSeparators(path);
}

QString timeText(const QDateTime &time)
{
    // The time is turned to local time before formatting, so a lock time stored in another zone
    // shows in the user's own zone, in the locale's short format.
    return QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
}

// Each text fills all its places in one arg() call: a path may itself hold "%1".
QString changedText(const QString &path)
{
    return WindowPrompts::tr("The file %1 was changed by another program since you opened it.\n\nMerge their changes "
                             "into your Table before saving, or replace their file with your Table (their changes are "
                             "lost)?")
        .arg(native(path));
}

QString mergeText(const QString &path)
{
    return WindowPrompts::tr("The file %1 was changed by another program. Your Table has unsaved changes. Merge their "
                             "changes into your Table?")
        .arg(native(path));
}

QString deletedText(const QString &path)
{
    return WindowPrompts::tr("The file %1 was deleted by another program since you opened it. Save your Table to it "
                             "again?")
        .arg(native(path));
}

QString reloadText(const QString &path)
{
    return WindowPrompts::tr("The file %1 was changed by another program. Your Table has no unsaved changes. Reload "
                             "the file?")
        .arg(native(path));
}

// The risk sentence depends on the purpose. An empty user, an empty host or an invalid time each
// falls back to a placeholder, so the sentence never has a gap.
QString inUseText(const QString &path, const FileLock::Holder &holder, DocumentPrompts::Purpose purpose)
{
    const QString risk = purpose == DocumentPrompts::Purpose::Open
                             ? WindowPrompts::tr("If you open it too, each copy can save over the other's changes.")
                             : WindowPrompts::tr("If you save over it, that copy can save over your Table in turn.");
    return WindowPrompts::tr("The file %1 is open in another copy of this program: %2 on %3 has had it open since %4."
                             "\n\n%5")
        .arg(native(path), holder.user.isEmpty() ? WindowPrompts::tr("another user") : holder.user,
             holder.host.isEmpty() ? WindowPrompts::tr("an unknown computer") : holder.host,
             holder.since.isValid() ? timeText(holder.since) : WindowPrompts::tr("an unknown time"), risk);
}

QString restoreText(const DocumentPrompts::RestoreOffer &offer)
{
    // An empty formPath stands for an untitled Table, which has no path to show.
    const QString what = offer.formPath.isEmpty() ? WindowPrompts::tr("an untitled Table") : native(offer.formPath);
    QString text =
        WindowPrompts::tr("Your changes to %1 since %2 were not saved. Restore them?").arg(what, timeText(offer.since));
    // The caution is added only when the file changed on the disk after the unsaved changes began.
    if (offer.fileChangedSince)
        text += WindowPrompts::tr("\n\nThe file was changed on the disk after your unsaved changes began. They are "
                                  "restored onto the file as it is now, each only where the row still holds what the "
                                  "change found: check the Table before you save it.");
    return text;
}

// Builds the text from up to two parts, the damaged journal end and the passed-over changes. A
// blank line goes between them only when both are present.
QString incompleteText(const DocumentPrompts::RestoreReport &report)
{
    QString text;
    if (report.lost > 0)
        text = WindowPrompts::tr("The end of the recovery journal was damaged: %1 of your last changes could not be "
                                 "read and were not restored.")
                   .arg(report.lost);
    if (!report.passedOver.isEmpty()) {
        QStringList named;
        // Names at most ten changes. Empty descriptions are skipped but are still counted in the
        // total.
        for (const QString &change : report.passedOver)
            if (!change.isEmpty() && named.size() < 10)
                named.append(change);
        QString list = named.join(QStringLiteral(", "));
        // With 14 changes passed over and all of them described, the first 10 are listed and ",
        // ..." follows. If every description is empty, the list is empty, the sentence ends in "."
        // and no ellipsis is shown.
        if (report.passedOver.size() > named.size() && !named.isEmpty())
            list += QStringLiteral(", ...");
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                WindowPrompts::tr("%1 of your %2 changes no longer fit the file and were passed over%3")
                    .arg(QString::number(report.passedOver.size()), QString::number(report.changes),
                         list.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + list);
    }
    return text;
}

} // namespace

bool WindowPrompts::useFileInUse(const QString &path, const FileLock::Holder &holder, Purpose purpose)
{
    // The default button is index 1 (Cancel), so Enter does not open or save over a file another
    // copy holds.
    const QString go = purpose == Purpose::Open ? WindowPrompts::tr(kOpenAnyway) : WindowPrompts::tr(kSaveAnyway);
    // Only the first button, "Open anyway" or "Save anyway", returns true; any other result means
    // no.
    return m_platform.choose(inUseText(path, holder, purpose), WindowPrompts::tr(kFileInUseTitle),
                             {go, quill::cancelCaption()}, 1) == 0;
}

bool WindowPrompts::restoreChanges(const RestoreOffer &offer)
{
    // Restore is the default. Any answer other than index 0 discards the unsaved changes.
    return m_platform.choose(restoreText(offer), WindowPrompts::tr(kRestoreTitle),
                             {WindowPrompts::tr(kRestore), WindowPrompts::tr(kDiscard)}, 0) == 0;
}

void WindowPrompts::restoreIncomplete(const RestoreReport &report)
{
    // This is a warning that needs no answer; the restore has already happened by the time it
    // shows.
    m_platform.message(incompleteText(report), WindowPrompts::tr(kRestoreTitle), MessageIcon::Warning);
}

DocumentPrompts::ChangedFileAction WindowPrompts::saveOverChangedFile(const QString &path)
{
    // Merge is the default: a reflexive Enter keeps both sides' work.
    switch (m_platform.choose(changedText(path), WindowPrompts::tr(kFileChangedTitle),
                              {WindowPrompts::tr(kMerge), WindowPrompts::tr(kReplaceTheirs), quill::cancelCaption()},
                              0)) {
    // The indices follow the order of the captions above: 0 is Merge and 1 is Replace.
    case 0:
        return ChangedFileAction::Merge;
    case 1:
        return ChangedFileAction::Replace;
    // Cancel, and any other result from choose, keeps the file as it is and stops the save.
    default:
        return ChangedFileAction::Cancel;
    }
}

bool WindowPrompts::saveOverDeletedFile(const QString &path)
{
    // No is the default: a reflexive Enter does not bring back what another program deleted.
    return m_platform.choose(deletedText(path), WindowPrompts::tr(kFileDeletedTitle),
                             {WindowPrompts::tr(kYes), WindowPrompts::tr(kNo)}, 1) == 0;
}

bool WindowPrompts::mergeChangedFile(const QString &path)
{
    // Only Yes merges; No, or closing the box, leaves the other program's changes out.
    return m_platform.question(mergeText(path), WindowPrompts::tr(kFileChangedTitle)) == Answer::Yes;
}

bool WindowPrompts::settleConflicts(const std::vector<TableMerge::Conflict> &conflicts,
                                    std::vector<TableMerge::Choice> &choices)
{
    // The headings are read once for all the dialogs; with no source set, the dialogs get an empty
    // row.
    const Table::Row headings = m_headings ? m_headings() : Table::Row{};
    // Sizes choices to match conflicts and fills it with KeepMine before any dialog is shown. With
    // no conflicts, no dialog is shown and the method returns true with choices empty.
    choices.assign(conflicts.size(), TableMerge::Choice::KeepMine);
    for (size_t i = 0; i < conflicts.size(); ++i) {
        // The last argument counts the conflicts after this one: with 5 conflicts, the first
        // dialog gets 4 and the last gets 0.
        ConflictDialog dialog(conflicts[i], headings, int(conflicts.size() - i - 1));
        // Cancelling any dialog returns false at once. The choices already made stay in the
        // vector, and the rest stay KeepMine.
        if (m_platform.execDialog(dialog) != QDialog::Accepted)
            return false;
        choices[i] = dialog.choice();
        if (dialog.forAll()) {
            // The fill starts at i itself. With 5 conflicts and "for all" chosen at i = 1, entries
            // 1 to 4 take that choice, and entry 0 keeps its own.
            std::fill(choices.begin() + std::ptrdiff_t(i), choices.end(), dialog.choice());
            break;
        }
    }
    return true;
}

bool WindowPrompts::reloadChangedFile(const QString &path)
{
    // Only Yes reloads; any other answer keeps the Table as it is in memory.
    return m_platform.question(reloadText(path), WindowPrompts::tr(kFileChangedTitle)) == Answer::Yes;
}

void WindowPrompts::journalUnavailable(const QString &folder, const QString &reason)
{
    QString why = reason;
    // Trailing full stops are cut so the reason fits inside the parentheses before the sentence's
    // own stop: "Disk full." becomes " (Disk full)".
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    const QString text =
        WindowPrompts::tr("Your changes cannot be written to the recovery journal in %1%2.\n\nYou can go on working, "
                          "but a crash or a power cut would now lose the changes you have not saved. Save your Table "
                          "soon.")
            .arg(native(folder), why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')'));
    // Told once the event loop runs: at start-up that is over the window, not before it is on the screen.
    if (m_context)
        QTimer::singleShot(0, m_context, [this, text] {
            // The text is captured by value because this runs after journalUnavailable has
            // returned. Passing m_context as the timer's context means the note is dropped if that
            // object is destroyed before the event loop runs.
            m_platform.message(text, WindowPrompts::tr(kJournalTitle), MessageIcon::Warning);
        });
    else
        m_platform.message(text, WindowPrompts::tr(kJournalTitle), MessageIcon::Warning);
}

void WindowPrompts::backupsLeftOver(const QString &path, const QStringList &backups)
{
    QStringList names;
    // Each backup path gets native separators and its own line under the sentence, so several
    // backups show as a list.
    for (const QString &backup : backups)
        names.append(native(backup));
    m_platform.message(
        WindowPrompts::tr(
            "An earlier save of %1 did not finish. The file as it was before that save is kept in:\n%2\n\n"
            "Check the Table; if it is not as you expect, open the backup. Delete the backup once you "
            "no longer need it.")
            .arg(native(path), names.join(QLatin1Char('\n'))),
        WindowPrompts::tr(kBackupTitle), MessageIcon::Warning);
}

void WindowPrompts::fileChangedWhileReading(const QString &path)
{
    // This only warns. The Table keeps what was read, and the check before writing is left to
    // Save.
    m_platform.message(
        WindowPrompts::tr("The file %1 was being changed by another program while it was read. The Table "
                          "may not show its latest state: Save will ask before writing over it.")
            .arg(native(path)),
        WindowPrompts::tr(kFileChangedTitle), MessageIcon::Warning);
}

void WindowPrompts::runLongWork(const QString &doing, FormFile::Progress &progress, const std::function<void()> &work)
{
    // Until a runner is set, the work runs straight away on the calling thread, with no progress
    // window.
    if (m_runner)
        m_runner(doing, progress, work);
    else
        work();
}

QString WindowPrompts::sharedPassword(const QString &location, const QString &message)
{
    // The dialog has no parent. Like the others, it is shown through the platform's execDialog.
    QInputDialog dialog;
    dialog.setObjectName(QStringLiteral("passwordDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("WindowPrompts", "Password"));
    // The server's message is trimmed so stray blank lines at its ends do not widen the gap under
    // the request.
    dialog.setLabelText(QCoreApplication::translate("WindowPrompts", "The server of\n%1\nasks for your password.\n\n%2")
                            .arg(location, message.trimmed()));
    dialog.setTextEchoMode(QLineEdit::Password);
    // A cancelled dialog returns an empty string, the same result as accepting with nothing typed.
    if (m_platform.execDialog(dialog) != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

void WindowPrompts::sharedCommandFailed(const QString &message)
{
    // The message is shown exactly as the caller gives it, under a fixed title, as a warning.
    m_platform.message(message, QCoreApplication::translate("WindowPrompts", "Shared Table"), MessageIcon::Warning);
}
