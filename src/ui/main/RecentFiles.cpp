/*
 * Keeps the recent-files list as a settings array: files() reads it back, dropping blanks and
 * repeats and stopping at kMaxFiles, and store() rewrites the whole array after add() or remove()
 * change it. Paths enter through normalised(), so two spellings of one file meet as one entry.
 * Both changing methods start from files(), so a list edited by hand is tidied the first time it
 * is written back.
 */
#include "ui/main/RecentFiles.h"

#include "shared/SharedLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

const QString kGroup = QStringLiteral("RecentFiles");
const QString kPathKey = QStringLiteral("path");

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

bool samePath(const QString &a, const QString &b)
{
    return a.compare(b, kPathCase) == 0;
}

bool listed(const QStringList &files, const QString &path)
{
    for (const QString &file : files) {
        if (samePath(file, path))
            return true;
    }
    return false;
}

} // namespace

// m_ownSettings is declared before m_settings, so it already exists when the reference is bound to
// it.
RecentFiles::RecentFiles()
    : m_ownSettings(std::make_unique<QSettings>(QStringLiteral("Quillmarsh"), QStringLiteral("Quillmarsh Form"))),
      m_settings(*m_ownSettings)
{
}

RecentFiles::RecentFiles(QSettings &settings) : m_settings(settings) {}

RecentFiles::~RecentFiles() = default;

QString RecentFiles::normalised(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // A shared table is listed by its location as shown (never with a password: a location has none).
    if (SharedLocation::isLocation(path)) {
        const SharedLocation location = SharedLocation::parse(path);
        return location.isValid() ? location.toDisplayString() : QString();
    }
    const QFileInfo info(path);
    // canonicalFilePath() is empty for a file that does not exist; the cleaned absolute path
    // stands in, e.g. "forms/../a.frm" becomes a.frm in the current directory.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QStringList RecentFiles::files() const
{
    // Settings edited by hand may hold blanks, repeats or too many; the list shown never does.
    QStringList files;
    const int size = m_settings.beginReadArray(kGroup);
    // The cap counts paths kept, not slots read: blanks and repeats in early slots do not shorten
    // the list.
    for (int i = 0; i < size && files.size() < kMaxFiles; ++i) {
        m_settings.setArrayIndex(i);
        const QString path = m_settings.value(kPathKey).toString();
        if (!path.isEmpty() && !listed(files, path))
            files << path;
    }
    m_settings.endArray();
    return files;
}

void RecentFiles::add(const QString &path)
{
    const QString entry = normalised(path);
    if (entry.isEmpty())
        return;
    QStringList list = files();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const QString &file) { return samePath(file, entry); }),
               list.end());
    list.prepend(entry);
    store(list.mid(0, kMaxFiles));
}

void RecentFiles::remove(const QString &path)
{
    // The path as given and as it is listed: a file that is gone was listed in its canonical form.
    const QString entry = normalised(path);
    QStringList list = files();
    const auto gone = std::remove_if(
        list.begin(), list.end(), [&](const QString &file) { return samePath(file, entry) || samePath(file, path); });
    // Nothing matched, so the settings are not rewritten.
    if (gone == list.end())
        return;
    list.erase(gone, list.end());
    store(list);
}

void RecentFiles::store(const QStringList &files)
{
    // Removing the group first leaves no old entries past the end of a shorter list.
    m_settings.remove(kGroup);
    m_settings.beginWriteArray(kGroup, int(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        m_settings.setArrayIndex(i);
        m_settings.setValue(kPathKey, files.at(i));
    }
    m_settings.endArray();
    m_settings.sync();
}
