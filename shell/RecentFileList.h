#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace vexaplot {

// The files the user opened or saved last, newest first: workspaces and data files alike, each
// once (by its absolute path), at most Size() of them. The list lives in the settings under
// "Recent File List", keys "File1" .. "File<n>", read when the list is made and written at
// every change, so that every instance of the program on the same settings sees it.
class CRecentFileList : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultSize = 4;

  // Reads the list from QSettings(organisation, application); entries beyond size are dropped.
  CRecentFileList(const QString& organisation, const QString& application, int size = kDefaultSize,
                  QObject* parent = nullptr);

  const QStringList& Files() const { return m_files; }
  int Size() const { return m_size; }

  // Puts path (made absolute) at the top, dropping its older entry and the oldest beyond
  // Size(). Empty paths are ignored.
  void Add(const QString& path);
  // Drops path from the list; nothing when it is not there.
  void Remove(const QString& path);

 signals:
  void Changed();

 private:
  void Save() const;

  QString m_organisation;
  QString m_application;
  int m_size;
  QStringList m_files;
};

}  // namespace vexaplot
