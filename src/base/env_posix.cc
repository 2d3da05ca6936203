// Env on POSIX file systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/byte_size.h"
#include "base/env.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;

// Turns the limit into its message: a limit of 65536 reads "file of 64 KiB or more".
Status TooLarge(const fs::path& path, std::uint64_t limit) {
  return Status::Error(ErrorKind::kTooLarge, path, "file of " + ByteSizeText(limit) + " or more");
}

// Retries the calls that a signal may interrupt.
template <typename F>
auto Retry(F f) {
  // r takes the callback's own return type, int for open and ssize_t for read and write; any
  // result other than -1 with EINTR, errors included, is returned at once.
  decltype(f()) r;
  do r = f();
  while (r == -1 && errno == EINTR);
  return r;
}

class PosixEnv final : public Env {
 public:
  // The descriptor is closed whatever ReadOpenFile returned, and on failure the partly filled
  // buffer is cleared and its memory given back.
  Status ReadFile(const fs::path& path, std::uint64_t limit, std::string* contents) override {
    contents->clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
    int fd = Retry([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
    if (fd < 0) return Status::FromErrno(ErrorKind::kRead, path, errno);
    Status status = ReadOpenFile(fd, path, limit, contents);
    ::close(fd);
    if (!status.ok()) {
      contents->clear();
      contents->shrink_to_fit();
    }
    return status;
  }

  // The temporary sits in the target's own folder, as /a/.b.jar.XXXXXX for /a/b.jar, so the rename
  // stays on one file system; mkostemp overwrites the Xs in place, hence the writable tmp.data().
  Status WriteFileAtomically(const fs::path& path, std::string_view bytes) override {
    // Appended, not "." + a temporary: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    std::string tmp_name = ".";
    tmp_name.append(path.filename().string()).append(".XXXXXX");
    std::string tmp = (path.parent_path() / tmp_name).string();
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return Status::FromErrno(ErrorKind::kWrite, path, errno);
    Status status = WriteAll(fd, path, bytes);
    // mkostemp creates the file readable and writable by its owner only; 0644 widens that.
    if (status.ok() && ::fchmod(fd, 0644) != 0) status = Status::FromErrno(ErrorKind::kWrite, path, errno);
    // close can report a write failure held back until then; only the first error found is kept.
    if (::close(fd) != 0 && status.ok()) status = Status::FromErrno(ErrorKind::kWrite, path, errno);
    if (status.ok() && ::rename(tmp.c_str(), path.c_str()) != 0) {
      status = Status::FromErrno(ErrorKind::kWrite, path, errno);
    }
    // Any failure, the rename's included, removes the temporary file.
    if (!status.ok()) ::unlink(tmp.c_str());
    return status;
  }

  Status CreateDirectory(const fs::path& path, bool* already_exists) override {
    *already_exists = false;
    // EEXIST comes for any entry of that name, a regular file too, so OK here does not mean a
    // directory exists; CreateDirectories checks that afterwards.
    if (::mkdir(path.c_str(), 0755) == 0) return Status();
    if (errno == EEXIST) {
      *already_exists = true;
      return Status();
    }
    return Status::FromErrno(ErrorKind::kCreateDirectory, path, errno);
  }

  EntryType TypeOf(const fs::path& path) override {
    struct stat st;
    // stat follows links; when it fails, lstat finding an entry means a dangling link. Otherwise
    // only ENOENT and ENOTDIR mean nothing is there; EACCES and the rest give kOther.
    if (::stat(path.c_str(), &st) != 0) {
      // A dangling link or an entry we may not look at still occupies the name.
      if (::lstat(path.c_str(), &st) == 0) return EntryType::kOther;
      return errno == ENOENT || errno == ENOTDIR ? EntryType::kNone : EntryType::kOther;
    }
    if (S_ISREG(st.st_mode)) return EntryType::kRegular;
    if (S_ISDIR(st.st_mode)) return EntryType::kDirectory;
    return EntryType::kOther;
  }

  Status RemoveFile(const fs::path& path) override {
    // A file already gone counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      return Status::FromErrno(ErrorKind::kWrite, path, errno);
    }
    return Status();
  }

  Status RemoveEmptyDirectory(const fs::path& path) override {
    if (::rmdir(path.c_str()) != 0) return Status::FromErrno(ErrorKind::kWrite, path, errno);
    return Status();
  }

  Status FileSize(const fs::path& path, std::uint64_t* size) override {
    *size = 0;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return Status::FromErrno(ErrorKind::kRead, path, errno);
    if (!S_ISREG(st.st_mode)) return Status::Error(ErrorKind::kNotRegularFile, path, "not a regular file");
    *size = static_cast<std::uint64_t>(st.st_size);
    return Status();
  }

 private:
  // fstat on the open descriptor checks the very file that was opened, and a size at or over the
  // limit is refused before any memory is reserved.
  static Status ReadOpenFile(int fd, const fs::path& path, std::uint64_t limit, std::string* contents) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return Status::FromErrno(ErrorKind::kRead, path, errno);
    if (!S_ISREG(st.st_mode)) {
      return Status::Error(ErrorKind::kNotRegularFile, path,
                           S_ISDIR(st.st_mode) ? "Is a directory" : "not a regular file");
    }
    auto size = static_cast<std::uint64_t>(st.st_size);
    if (size >= limit) return TooLarge(path, limit);
    contents->resize(size);
    std::uint64_t done = 0;
    for (;;) {
      // Once the buffer is full, reads go on in 64 KiB chunks until end of file. With limit 100, a
      // file of 90 bytes at fstat that has grown to 120 fills 90, then reads 30 more: 120 >= 100,
      // so kTooLarge.
      if (done == contents->size()) {
        // The file may have grown since fstat: read on to its end, within the limit.
        char more[65536];
        ssize_t n = Retry([&] { return ::read(fd, more, sizeof more); });
        if (n < 0) return Status::FromErrno(ErrorKind::kRead, path, errno);
        if (n == 0) break;
        if (done + static_cast<std::uint64_t>(n) >= limit) {
          return TooLarge(path, limit);
        }
        contents->append(more, static_cast<std::size_t>(n));
        done = contents->size();
        continue;
      }
      ssize_t n = Retry([&] { return ::read(fd, contents->data() + done, contents->size() - done); });
      if (n < 0) return Status::FromErrno(ErrorKind::kRead, path, errno);
      if (n == 0) break;  // the file shrank since fstat
      done += static_cast<std::uint64_t>(n);
    }
    contents->resize(done);
    return Status();
  }

  static Status WriteAll(int fd, const fs::path& path, std::string_view bytes) {
    while (!bytes.empty()) {
      // write may take fewer bytes than given; the loop sends the rest.
      ssize_t n = Retry([&] { return ::write(fd, bytes.data(), bytes.size()); });
      if (n < 0) return Status::FromErrno(ErrorKind::kWrite, path, errno);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return Status();
  }
};

}  // namespace

Env& Env::Default() {
  // Built once, on the first call; the language makes that initialization safe under concurrent
  // first calls.
  static PosixEnv env;
  return env;
}

}  // namespace shuxia
