#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

// The form files last opened or saved, most recent first, kept in the user's settings so the list is there
// again after a restart. A file is listed once, however its path was written: paths are kept canonical (or
// absolute and clean when the file is gone), and on Windows compared without regard to letter case.
class RecentFiles
{
public:
    static constexpr int kMaxFiles = 8;

    // The list in this user's settings for the program.
    RecentFiles();
    // The list in the settings given, which must outlive this object (tests pass a file of their own).
    explicit RecentFiles(QSettings &settings);
    ~RecentFiles();
    RecentFiles(const RecentFiles &) = delete;
    RecentFiles &operator=(const RecentFiles &) = delete;

    // The paths, most recent first; at most kMaxFiles of them.
    QStringList files() const;
    // A file was opened or saved: it moves to (or enters at) the top, and the oldest beyond kMaxFiles go.
    void add(const QString &path);
    // A file left the list (for instance one that no longer exists when it was chosen).
    void remove(const QString &path);

    // The form in which a path is listed.
    static QString normalised(const QString &path);

private:
    void store(const QStringList &files);

    std::unique_ptr<QSettings> m_ownSettings;
    QSettings &m_settings;
};
