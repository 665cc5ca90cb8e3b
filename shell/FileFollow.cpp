/*
 * Runs each read of a followed file on a worker thread and brings its outcome back to the owning
 * thread through a shared relay. Look() starts a read, or sets m_again when a read is running so
 * that OnRead() starts another once the outcome is handled. A restart or resume asked for in
 * between makes OnRead() drop the outcome and read again. The read's closure copies the shared
 * follower and relay, so a read that is let go still holds them after the follow is destroyed, and
 * Disconnect() turns its Post into a no-op.
 */
#include "FileFollow.h"

#include <sys/stat.h>

#include <mutex>
#include <new>

namespace vexaplot {

// Passes a read's outcome on to the follow until the follow goes; the read holds it.
class CFollowRelay {
 public:
  explicit CFollowRelay(CFileFollow* target) : m_target(target) {}

  // Called on the read's thread; the outcome is handled on the follow's thread (a follow
  // that goes first drops the call with its events).
  void Post(std::shared_ptr<CCsvFollower::Update> update) {
    // The mutex orders Post against Disconnect: once Disconnect has returned, no further call is
    // queued to the follow.
    std::lock_guard lock(m_mutex);
    if (!m_target) return;
    CFileFollow* target = m_target;
    QMetaObject::invokeMethod(
        target, [target, update] { target->OnRead(std::move(*update)); }, Qt::QueuedConnection);
  }
  void Disconnect() {
    std::lock_guard lock(m_mutex);
    m_target = nullptr;
  }

 private:
  std::mutex m_mutex;
  CFileFollow* m_target;
};

CFileFollow::CFileFollow(LoadSettings settings, Callback callback, QObject* parent,
                         std::optional<CCsvFollower::LoadedPart> loaded)
    : QObject(parent),
      m_path(QString::fromStdU16String(settings.file)),
      m_callback(std::move(callback)),
      m_follower(std::make_shared<CCsvFollower>(std::move(settings))),
      m_relay(std::make_shared<CFollowRelay>(this)) {
  connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { Look(); });
  connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
  m_poll.start(kPollMs);
  // A missing file stats as size -1 and is not watched yet; Poll() adds the watch once the file
  // exists.
  m_seen = Stat();
  if (m_seen.size >= 0) m_watcher.addPath(m_path);
  m_resume = loaded;
  Look();
}

CFileFollow::~CFileFollow() {
  m_relay->Disconnect();
  m_worker.StopThread(0);
}

void CFileFollow::Restart() {
  m_restart = true;
  m_resume.reset();
  Look();
}

void CFileFollow::ResumeAfter(const CCsvFollower::LoadedPart& loaded) {
  m_restart = false;
  m_resume = loaded;
  Look();
}

CFileFollow::Seen CFileFollow::Stat() const {
  struct stat info {};
  Seen seen;
  if (::stat(m_path.toLocal8Bit().constData(), &info) == 0) {
    seen.size = static_cast<long long>(info.st_size);
    seen.inode = static_cast<unsigned long long>(info.st_ino);
    seen.modified =
        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  }
  return seen;
}

void CFileFollow::Poll() {
  const Seen seen = Stat();
  // A watcher can drop the path of a file that was replaced or deleted, so each poll adds it back
  // while the file exists.
  if (seen.size >= 0 && !m_watcher.files().contains(m_path)) m_watcher.addPath(m_path);
  // Only a change of size, inode or modification time starts a read; the times compare in
  // nanoseconds.
  if (seen == m_seen) return;
  m_seen = seen;
  Look();
}

void CFileFollow::Look() {
  if (m_reading) {
    m_again = true;
    return;
  }
  m_reading = true;
  m_again = false;
  // std::exchange clears each request as it is handed to the follower. OnRead() therefore finds
  // one set only if it was asked for after this read began.
  if (std::exchange(m_restart, false)) m_follower->Restart();
  if (const auto loaded = std::exchange(m_resume, std::nullopt)) m_follower->ResumeAfter(*loaded);
  const auto follower = m_follower;
  const auto relay = m_relay;
  const bool started = m_worker.StartThread([follower, relay](const CStopRequest& stop) {
    auto update = std::make_shared<CCsvFollower::Update>();
    try {
      *update = follower->Read(&stop.Flag());
    } catch (const std::bad_alloc&) {
      update->change = CCsvFollower::Change::kFailed;
      update->message = u" is too large for the memory available";
    }
    relay->Post(std::move(update));
    return 0;
  });
  // When the thread does not start, nothing will be posted, so m_reading goes back to false and a
  // later Look() can try again.
  if (!started) m_reading = false;
}

void CFileFollow::OnRead(CCsvFollower::Update&& update) {
  m_reading = false;
  // A read that began before a restart or a resume was asked for reads what no longer counts.
  if (m_restart || m_resume) {
    Look();
    return;
  }
  m_callback(std::move(update));
  // A callback that itself calls Look() starts a read and clears m_again, so no second read is
  // started here.
  if (m_again) Look();
}

}  // namespace vexaplot
