// A second program for the tests of locking and of the recovery journal: it does one thing with the
// document code and then waits, so the test can find it holding a lock or kill it in the middle of work.
//
//   document_child lock FORMFILE             takes the file's lock, prints "locked" (or why not), waits
//   document_child trylock FORMFILE [UID]    as user UID (when run as root) tries the lock, prints the result
//   document_child journal FORMFILE CMD...   opens the file, journals the commands (see DocumentScript),
//                                            prints "ready" and waits
//   document_child killsave FORMFILE BYTES CMD...
//                                            opens the file, runs the commands, saves it and is killed
//                                            (SIGKILL) once a save into the file itself has written BYTES
#include "document/Document.h"
#include "document/FileLock.h"
#include "document/RecoveryJournal.h"
#include "support/DocumentScript.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace {

const char *statusWord(FileLock::Status status)
{
    switch (status) {
    case FileLock::Status::Locked:
        return "locked";
    case FileLock::Status::HeldByOther:
        return "held";
    case FileLock::Status::Unavailable:
        return "unavailable";
    }
    return "?";
}

void say(const char *word)
{
    std::printf("%s\n", word);
    std::fflush(stdout);
}

// Waits until the test kills this process or closes its input.
void waitForTheEnd()
{
    char buffer[64];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // Giving up root comes before Qt looks at anything, as a program started by that user would.
    if (argc == 4 && qstrcmp(argv[1], "trylock") == 0 && ::getuid() == 0) {
        const auto id = static_cast<uid_t>(std::atol(argv[3]));
        if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0)
            return 3;
    }
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillform-tests"));
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    const QString &mode = args[1];
    const QString &formFile = args[2];

    if (mode == QLatin1String("lock")) {
        FileLock lock(formFile);
        say(statusWord(lock.tryLock()));
        waitForTheEnd();
        return 0;
    }
    if (mode == QLatin1String("trylock")) {
        FileLock lock(formFile);
        say(statusWord(lock.tryLock()));
        return 0;
    }
    if (mode == QLatin1String("journal")) {
        Document document;
        if (!document.open(formFile).ok())
            return 4;
        RecoveryJournal journal;
        if (!journal.start(formFile, DiskState::of(formFile)))
            return 5;
        QObject::connect(&document, &Document::changesApplied,
                         [&journal](const std::vector<DocumentChange> &changes) { journal.append(changes); });
        if (!DocumentScript::run(document, args.mid(3)))
            return 6;
        say("ready");
        waitForTheEnd();
        return 0;
    }
#ifdef Q_OS_UNIX
    if (mode == QLatin1String("killsave") && args.size() >= 4) {
        Document document;
        if (!document.open(formFile).ok() || !DocumentScript::run(document, args.mid(4)))
            return 4;
        const qint64 killAfter = args[3].toLongLong();
        FormFile::TestHooks hooks;
        hooks.overwriting = [killAfter](qint64 bytes) {
            if (bytes >= killAfter)
                ::kill(::getpid(), SIGKILL);
        };
        FormFile::setTestHooks(hooks);
        document.save(formFile);
        return 7; // not killed: the save did not go into the file itself
    }
#endif
    return 2;
}
