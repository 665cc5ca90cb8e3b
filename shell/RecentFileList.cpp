/*
 * Keeps the list of recent files in memory and mirrors it into a QSettings group. The constructor
 * reads the keys once. Add and Remove change the list, rewrite the whole group through Save and
 * then emit Changed. Paths passed in are normalised to clean absolute form, so two spellings of
 * one file share a single entry.
 */
#include "RecentFileList.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vexaplot {

namespace {

constexpr char kSection[] = "Recent File List";

// Keys are one-based: index 0 is stored as "File1".
QString Key(int index) { return QStringLiteral("File%1").arg(index + 1); }

// Cleaning makes "data/../b.csv" and "b.csv" resolve to the same absolute path.
QString Absolute(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

CRecentFileList::CRecentFileList(const QString& organisation, const QString& application, int size,
                                 QObject* parent)
    : QObject(parent), m_organisation(organisation), m_application(application), m_size(size) {
  QSettings settings(m_organisation, m_application);
  settings.beginGroup(QString::fromLatin1(kSection));
  for (int i = 0; i < m_size; ++i) {
    const QString path = settings.value(Key(i)).toString();
    // Only the first m_size keys are read; empty values and repeats are skipped. Stored paths are
    // kept as they were written.
    if (!path.isEmpty() && !m_files.contains(path)) m_files << path;
  }
}

void CRecentFileList::Add(const QString& path) {
  if (path.isEmpty()) return;
  const QString full = Absolute(path);
  // Removing the path and then prepending it moves an existing entry to the top instead of listing
  // it twice.
  m_files.removeAll(full);
  m_files.prepend(full);
  while (m_files.size() > m_size) m_files.removeLast();
  Save();
  emit Changed();
}

void CRecentFileList::Remove(const QString& path) {
  if (m_files.removeAll(Absolute(path)) == 0) return;
  Save();
  emit Changed();
}

void CRecentFileList::Save() const {
  QSettings settings(m_organisation, m_application);
  // The whole group is removed first; otherwise, after shrinking from 4 entries to 3, a stale
  // "File4" would remain.
  settings.remove(QString::fromLatin1(kSection));
  settings.beginGroup(QString::fromLatin1(kSection));
  for (int i = 0; i < m_files.size(); ++i) settings.setValue(Key(i), m_files[i]);
}

}  // namespace vexaplot
