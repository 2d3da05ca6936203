// The one place that calls libzip. Archives are opened from and written to memory buffers, so nothing here
// touches the disk: the caller writes the finished bytes through an Env.
#include "packaging/jar.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "packaging/deflate.h"

namespace shuxia {
namespace {

struct SourceFree {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

struct ArchiveDiscard {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

std::string ZipErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

Status TemplateError(const std::filesystem::path& path, std::string reason) {
  return Status::Error(ErrorKind::kBadFormat, path, std::move(reason));
}

// Opens `bytes` (which must outlive the archive) as an archive. `source` keeps the buffer for writing back.
// An archive opened for writing works on a malloc'd copy that libzip owns: when it writes the new archive
// over a buffer that keeps the old one's first bytes, libzip 1.7 frees the old buffer even when it was told
// not to, which would free the template's own bytes.
Status OpenArchive(const std::string& bytes, const std::filesystem::path& path, int flags, Source* source,
                   Archive* archive) {
  zip_error_t error;
  zip_error_init(&error);
  if (flags & ZIP_RDONLY) {
    source->reset(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
  } else {
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!copy) return TemplateError(path, "out of memory");
    std::memcpy(copy, bytes.data(), bytes.size());
    source->reset(zip_source_buffer_create(copy, bytes.size(), 1, &error));
    if (!*source) std::free(copy);
  }
  if (!*source) return TemplateError(path, ZipErrorText(&error));
  archive->reset(zip_open_from_source(source->get(), flags, &error));
  if (!*archive) return TemplateError(path, ZipErrorText(&error));
  // The archive now owns one reference; keep ours so the written bytes can be read back after zip_close.
  zip_source_keep(source->get());
  return Status();
}

// zip64 end records mark an archive that the phones' jar readers cannot open.
bool HasZip64EndRecord(std::string_view bytes) {
  static constexpr char kLocator[] = {'P', 'K', '\x06', '\x07'};
  std::size_t tail = bytes.size() > 65536 + 64 ? bytes.size() - 65536 - 64 : 0;
  return bytes.substr(tail).find(std::string_view(kLocator, 4)) != std::string_view::npos;
}

Status CheckEntries(zip_t* archive, const std::filesystem::path& path) {
  zip_int64_t count = zip_get_num_entries(archive, 0);
  std::set<std::string> names;
  std::string buffer(65536, '\0');
  for (zip_int64_t i = 0; i < count; ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    if (zip_stat_index(archive, index, 0, &st) != 0) return TemplateError(path, zip_strerror(archive));
    std::string name = st.name ? st.name : "";
    if (!names.insert(name).second) return TemplateError(path, "two entries are named " + name);
    // A volume without chapters has no `2`: one in the template would give it another book's chapter list.
    if (name == "2") return TemplateError(path, "an entry is named 2, which volumes keep for their chapter lists");
    if (st.encryption_method != ZIP_EM_NONE) return TemplateError(path, "entry " + name + " is encrypted");
    if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
      return TemplateError(path, "entry " + name + " is neither stored nor deflated");
    }
    if (st.size > 0xFFFFFFFFu || st.comp_size > 0xFFFFFFFFu) {
      return TemplateError(path, "entry " + name + " needs zip64");
    }
    // Reading every entry to its end makes libzip check its CRC.
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) return TemplateError(path, "entry " + name + ": " + zip_strerror(archive));
    zip_int64_t n;
    while ((n = zip_fread(file, buffer.data(), buffer.size())) > 0) {
    }
    std::string file_error = n < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (n < 0) return TemplateError(path, "entry " + name + ": " + file_error);
  }
  return Status();
}

std::uint32_t Le(std::string_view b, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// What libzip does not tell, read here from the central directory that the end record closing the bytes points
// to (the readings above agree on it, and its comment holds no other end record). The directory is walked from
// where the end record says it starts and from where its size says it starts, since readers differ on that:
// - a name holding a NUL byte: libzip hands names out as C strings, so a copy of that entry would get the short
//   name in one header and the whole one in the other, which unzip rejects;
// - an entry that needs a newer zip reader than 2.0 (deflate): the phones' readers, and unzip past 4.6, skip it;
// - a local header that is missing or names another entry or method than the directory: copied as it is, it
//   gives jars whose two headers disagree.
// Returns the reason, or "" when the directory is fine.
std::string CentralDirectoryProblem(std::string_view bytes, std::uint64_t entries) {
  std::size_t end = bytes.rfind(std::string_view("PK\x05\x06", 4));
  if (end == std::string_view::npos || end + 22 > bytes.size()) return {};
  const std::uint32_t directory_size = Le(bytes, end + 12, 4);
  const std::uint32_t directory_offset = Le(bytes, end + 16, 4);
  for (std::size_t start : {std::size_t{directory_offset}, directory_size <= end ? end - directory_size : end}) {
    std::size_t at = start;
    for (std::uint64_t i = 0; i < entries && at + 46 <= end && Le(bytes, at, 4) == 0x02014b50; ++i) {
      const std::size_t name_length = Le(bytes, at + 28, 2);
      if (at + 46 + name_length > end) return "broken central directory";
      const std::string_view name = bytes.substr(at + 46, name_length);
      if (name.find('\0') != std::string_view::npos) return "an entry name holds a NUL byte";
      const std::uint32_t version_needed = Le(bytes, at + 6, 2) & 0xFF;
      if (version_needed > 20) {
        return "entry " + std::string(name) + " needs zip version " + std::to_string(version_needed / 10) + "." +
               std::to_string(version_needed % 10) + " (phones read 2.0)";
      }
      const std::size_t local = Le(bytes, at + 42, 4);
      if (local + 30 > bytes.size() || Le(bytes, local, 4) != 0x04034b50 ||
          Le(bytes, local + 8, 2) != Le(bytes, at + 10, 2) || Le(bytes, local + 26, 2) != name_length ||
          bytes.substr(local + 30, name_length) != name) {
        return "the local header of entry " + std::string(name) + " disagrees with the central directory";
      }
      at += 46 + name_length + Le(bytes, at + 30, 2) + Le(bytes, at + 32, 2);
    }
  }
  return {};
}

// A zip source that hands libzip a stream already deflated, with its size and CRC: libzip copies it into the
// archive as it is, and writes sizes and CRC in the local header as for any other entry.
class DeflatedSource {
 public:
  // A source in `za` reading `deflated`, which must outlive the archive; null when libzip refuses.
  static zip_source_t* Create(zip_t* za, const DeflatedData& deflated) {
    auto* state = new DeflatedSource(deflated);
    zip_source_t* source = zip_source_function(za, &Callback, state);
    if (!source) delete state;
    return source;
  }

 private:
  explicit DeflatedSource(const DeflatedData& deflated) : deflated_(deflated) { zip_error_init(&error_); }
  ~DeflatedSource() { zip_error_fini(&error_); }

  static zip_int64_t Callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<DeflatedSource*>(userdata);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        self->offset_ = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const std::string& stream = self->deflated_.stream;
        const std::size_t n = std::min<std::size_t>(length, stream.size() - self->offset_);
        std::memcpy(data, stream.data() + self->offset_, n);
        self->offset_ += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) {
          zip_error_set(&self->error_, ZIP_ER_INVAL, 0);
          return -1;
        }
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid =
            ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = self->deflated_.size;
        st->comp_size = self->deflated_.stream.size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = self->deflated_.crc32;
        st->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error_, data, length);
      case ZIP_SOURCE_FREE:
        delete self;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  const DeflatedData& deflated_;
  std::size_t offset_ = 0;
  zip_error_t error_;
};

std::string_view ArchiveComment(zip_t* archive) {
  int length = 0;
  const char* comment = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_RAW);
  return comment ? std::string_view(comment, static_cast<std::size_t>(length)) : std::string_view();
}

}  // namespace

Result<JarTemplate> JarTemplate::Load(const std::filesystem::path& path, Env& env) {
  std::string bytes;
  // A reader application is tens of kilobytes; anything past 64 MiB is not a template.
  Status read = env.ReadFile(path, std::uint64_t{64} << 20, &bytes);
  if (read.kind() == ErrorKind::kTooLarge) return TemplateError(path, "larger than 64 MiB");
  if (!read.ok()) return read;
  return FromBytes(std::move(bytes), path);
}

Result<JarTemplate> JarTemplate::FromBytes(std::string bytes, const std::filesystem::path& path) {
  if (bytes.empty()) return TemplateError(path, "empty file");
  if (HasZip64EndRecord(bytes)) return TemplateError(path, "zip64 archive");
  Source source;
  Archive archive;
  Status status = OpenArchive(bytes, path, ZIP_RDONLY | ZIP_CHECKCONS, &source, &archive);
  if (!status.ok()) return status;
  status = CheckEntries(archive.get(), path);
  if (!status.ok()) return status;
  // Bytes that hold more than one end record can read as one archive to libzip's strict check and as another
  // to the reading that volumes are copied from: the template is what both readings agree on, checked whole.
  Source plain_source;
  Archive plain;
  status = OpenArchive(bytes, path, ZIP_RDONLY, &plain_source, &plain);
  if (!status.ok()) return status;
  if (zip_get_num_entries(plain.get(), 0) != zip_get_num_entries(archive.get(), 0) ||
      ArchiveComment(plain.get()) != ArchiveComment(archive.get())) {
    return TemplateError(path, "more than one end of central directory record");
  }
  status = CheckEntries(plain.get(), path);
  if (!status.ok()) return status;
  if (std::string problem =
          CentralDirectoryProblem(bytes, static_cast<std::uint64_t>(zip_get_num_entries(plain.get(), 0)));
      !problem.empty()) {
    return TemplateError(path, problem);
  }
  // The archive comment is copied into every jar. An end record inside it is what readers that search from
  // the back (unzip, most phones) take for the archive's own: they would read a different archive.
  if (ArchiveComment(plain.get()).find(std::string_view("PK\x05\x06", 4)) != std::string_view::npos) {
    return TemplateError(path, "the archive comment holds an end of central directory record");
  }
  JarTemplate t;
  t.bytes_ = std::move(bytes);
  t.path_ = path;
  return t;
}

Result<std::string> AssembleJar(const JarTemplate& y_dat, std::span<const JarEntry> entries, int level) {
  Result<Deflater> deflater = Deflater::Create(level);
  if (!deflater.ok()) return deflater.status();
  return AssembleJar(y_dat, entries, deflater.value());
}

Result<std::string> AssembleJar(const JarTemplate& y_dat, std::span<const JarEntry> entries, Deflater& deflater) {
  // Our entries are deflated here, before the archive is opened; libzip only copies the streams.
  std::vector<DeflatedData> deflated(entries.size());
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (!entries[e].deflated) deflated[e] = deflater.Deflate(entries[e].data);
  }

  Source source;
  Archive archive;
  Status status = OpenArchive(y_dat.bytes(), y_dat.path(), 0, &source, &archive);
  if (!status.ok()) return status;
  zip_t* za = archive.get();

  // Our entries carry the template manifest's time, so a volume's bytes depend only on its inputs.
  time_t mtime = 0;
  zip_stat_t first;
  if (zip_get_num_entries(za, 0) > 0 && zip_stat_index(za, 0, 0, &first) == 0 && (first.valid & ZIP_STAT_MTIME)) {
    mtime = first.mtime;
  }

  for (std::size_t e = 0; e < entries.size(); ++e) {
    std::string name(entries[e].name);
    zip_source_t* data = DeflatedSource::Create(za, entries[e].deflated ? *entries[e].deflated : deflated[e]);
    if (!data) return TemplateError(y_dat.path(), zip_strerror(za));
    zip_int64_t index = zip_name_locate(za, name.c_str(), 0);
    if (index >= 0) {
      if (zip_file_replace(za, static_cast<zip_uint64_t>(index), data, 0) != 0) {
        zip_source_free(data);
        return TemplateError(y_dat.path(), zip_strerror(za));
      }
    } else {
      index = zip_file_add(za, name.c_str(), data, ZIP_FL_ENC_RAW);
      if (index < 0) {
        zip_source_free(data);
        return TemplateError(y_dat.path(), zip_strerror(za));
      }
    }
    auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(za, i, ZIP_CM_DEFLATE, 0) != 0 ||
        (mtime != 0 && zip_file_set_mtime(za, i, mtime, 0) != 0) ||
        zip_file_extra_field_delete(za, i, ZIP_EXTRA_FIELD_ALL, ZIP_FL_LOCAL | ZIP_FL_CENTRAL) != 0) {
      return TemplateError(y_dat.path(), zip_strerror(za));
    }
  }

  if (zip_close(za) != 0) return TemplateError(y_dat.path(), zip_strerror(za));
  archive.release();  // zip_close freed it

  zip_source_t* src = source.get();
  zip_stat_t st;
  if (zip_source_stat(src, &st) != 0 || zip_source_open(src) != 0) {
    return TemplateError(y_dat.path(), zip_error_strerror(zip_source_error(src)));
  }
  std::string jar(static_cast<std::size_t>(st.size), '\0');
  zip_int64_t n = zip_source_read(src, jar.data(), jar.size());
  zip_source_close(src);
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
    return TemplateError(y_dat.path(), "cannot read back the assembled archive");
  }
  return jar;
}

}  // namespace shuxia
