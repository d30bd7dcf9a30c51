/*
 * Opens recovered files read-only through POSIX descriptors. It refuses files that are not regular
 * and files another process holds write-locked, and it records the length and a process-wide
 * serial for each opening. Reads use pread at absolute offsets, so no file position is shared.
 * ReadAt loops over short reads until it reaches the end or an error, and Read trims its vector to
 * the bytes that arrived. Moves hand over the descriptor and leave the source closed.
 */
#include "decoding/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace wexholt {

std::function<void(const std::string&, int)>& DataFile::OpenObserver() {
  // One observer serves every DataFile. It starts empty, so Open skips the call unless a test sets
  // it.
  static std::function<void(const std::string&, int)> observer;
  return observer;
}

DataFile::~DataFile() { Close(); }

DataFile::DataFile(DataFile&& other) noexcept
    : fd_(other.fd_), length_(other.length_), path_(std::move(other.path_)), serial_(other.serial_) {
  // The source is reset, so its destructor does not close the descriptor it handed over.
  other.fd_ = -1;
  other.length_ = 0;
  other.serial_ = 0;
}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    length_ = other.length_;
    path_ = std::move(other.path_);
    serial_ = other.serial_;
    other.fd_ = -1;
    other.length_ = 0;
    other.serial_ = 0;
  }
  return *this;
}

bool DataFile::Open(const std::string& path) {
  Close();
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
  if (auto& observer = OpenObserver()) observer(path, flags);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return false;
  struct stat st {};
  // S_ISREG refuses directories, devices and pipes.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // A write lock held by another process (a live server) makes the file count as missing.
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;
  // F_GETLK only tests for a lock, over the whole file (l_len 0 runs to the end). Only another
  // process's write lock refuses the file, and a failed fcntl call still lets it open.
  if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_WRLCK) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  length_ = static_cast<uint64_t>(st.st_size);
  path_ = path;
  static std::atomic<uint64_t> openings{0};
  // The atomic counter gives distinct serials to openings made from several threads. It starts at
  // 1, so 0 keeps meaning closed.
  serial_ = ++openings;
  return true;
}

void DataFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  length_ = 0;
  path_.clear();
  serial_ = 0;
}

size_t DataFile::ReadAt(uint64_t offset, void* out, size_t count) const {
  if (fd_ < 0 || count == 0) return 0;
  size_t done = 0;
  auto* p = static_cast<uint8_t*>(out);
  while (done < count) {
    // pread may return fewer bytes than asked. EINTR is retried, and any other error returns the
    // count read so far.
    ssize_t n = ::pread(fd_, p + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

std::vector<uint8_t> DataFile::Read(uint64_t offset, size_t count) const {
  std::vector<uint8_t> buf(count);
  // The vector shrinks to the bytes actually read, for example to 10 when only 10 of 100 lie
  // before the end.
  buf.resize(ReadAt(offset, buf.data(), count));
  return buf;
}

// The length is the one taken at opening, so bytes added to the file after that are not read.
std::vector<uint8_t> DataFile::ReadAll() const { return Read(0, static_cast<size_t>(length_)); }

bool ReadWholeDataFile(const std::string& path, std::vector<uint8_t>& out) {
  DataFile f;
  if (!f.Open(path)) return false;
  out = f.ReadAll();
  return true;
}

}  // namespace wexholt
