#pragma once

#include <QFileSystemWatcher>
#include <optional>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "CsvFollower.h"
#include "WorkerThread.h"

namespace vexaplot {

class CFollowRelay;

// Watches a document's file while the document follows it: a change the file system tells of,
// or a change of its size, inode or time seen by a look about once a second, starts a read of
// what was appended (CCsvFollower) on a worker thread. Each read's outcome reaches the
// callback on the interface thread, in order; one read runs at a time, and a change seen
// during a read starts another after it. The first read reads the whole file.
class CFileFollow : public QObject {
  Q_OBJECT

 public:
  using Callback = std::function<void(CCsvFollower::Update&&)>;
  static constexpr int kPollMs = 1000;

  // The first read reads the whole file, or with loaded only what follows that part.
  CFileFollow(LoadSettings settings, Callback callback, QObject* parent = nullptr,
              std::optional<CCsvFollower::LoadedPart> loaded = std::nullopt);
  // Stops a read in progress (it is let go if it does not end at once); nothing of it reaches
  // the callback any more.
  ~CFileFollow() override;

  // Whether a read is in progress.
  bool IsReading() const { return m_reading; }
  // The next read reads the file from its start (after the read in progress, whose outcome is
  // dropped).
  void Restart();
  // The next read goes on after the part of the file that a load has just read (see
  // CCsvFollower::ResumeAfter); the outcome of a read in progress is dropped.
  void ResumeAfter(const CCsvFollower::LoadedPart& loaded);
  // Looks at the file now: starts a read, or another after the one in progress.
  void Look();

 private:
  friend class CFollowRelay;
  void Poll();
  void OnRead(CCsvFollower::Update&& update);

  QString m_path;
  Callback m_callback;
  std::shared_ptr<CCsvFollower> m_follower;
  std::shared_ptr<CFollowRelay> m_relay;
  CWorkerThread m_worker;
  QFileSystemWatcher m_watcher;
  QTimer m_poll;
  bool m_reading = false;
  bool m_again = false;
  bool m_restart = false;
  std::optional<CCsvFollower::LoadedPart> m_resume;
  struct Seen {
    long long size = -1;
    unsigned long long inode = 0;
    long long modified = 0;
    bool operator==(const Seen&) const = default;
  } m_seen;
  Seen Stat() const;
};

}  // namespace vexaplot
