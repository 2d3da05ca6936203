// The one place that reads archives with libzip.
#include "formats/zip_reader.h"

#include <zip.h>

#include <utility>

namespace shuxia {

// Owns the open archive, the book's name for statuses, and the running total of inflated bytes
// that Read checks against kMaxInflatedTotal.
struct ZipReader::Impl {
  zip_t* archive = nullptr;
  std::filesystem::path name;
  std::uint64_t inflated = 0;  // bytes read so far, for kMaxInflatedTotal

  // zip_discard closes without writing anything back, which suits an archive opened read-only.
  ~Impl() {
    if (archive) zip_discard(archive);
  }
};

namespace {

// Takes the message and then releases the error, so its code must be read before this call.
std::string LibzipReason(zip_error_t* error) {
  std::string reason = zip_error_strerror(error);
  zip_error_fini(error);
  return reason;
}

}  // namespace

bool ClimbsOut(std::string_view name) {
  if (name.empty()) return false;
  if (name[0] == '/' || name[0] == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;  // a drive letter
  std::size_t start = 0;
  // Splits on either slash and tests each part, including an empty last one; after the final part
  // start passes name.size() and the loop stops. Example: "a/../b" gives parts a, .., b and is
  // refused; "a..b" is one part and passes.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

ZipReader::ZipReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipReader::ZipReader() = default;
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

FormatResult<ZipReader> ZipReader::Open(std::string_view bytes, const std::filesystem::path& name) {
  zip_error_t error;
  zip_error_init(&error);
  // Flag 0 means the source does not free the bytes, so they stay the caller's and must outlive
  // the reader.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) return Refuse(FormatProblem::kNotEpub, name, LibzipReason(&error));
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive) {
    // The source is freed here because the failed open did not take it over.
    zip_source_free(source);
    // The code is read before LibzipReason finishes the error.
    const bool not_zip = zip_error_code_zip(&error) == ZIP_ER_NOZIP;
    std::string reason = LibzipReason(&error);
    return Refuse(FormatProblem::kNotEpub, name, not_zip ? "not a zip archive" : reason);
  }
  auto impl = std::make_unique<Impl>();
  impl->archive = archive;
  impl->name = name;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  // Every name is checked at open, so a later Read never meets a climbing entry.
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entry = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (entry && ClimbsOut(entry)) {
      return Refuse(FormatProblem::kUnsafeName, name, std::string(entry) + ": a name that climbs out of the archive");
    }
  }
  return ZipReader(std::move(impl));
}

bool ZipReader::Has(std::string_view entry) const {
  if (!impl_) return false;
  const std::string n(entry);
  return zip_name_locate(impl_->archive, n.c_str(), 0) >= 0 ||
         zip_name_locate(impl_->archive, n.c_str(), ZIP_FL_NOCASE) >= 0;
}

FormatResult<std::string> ZipReader::Read(std::string_view entry) {
  const std::string n(entry);
  if (!impl_) return Refuse(FormatProblem::kMissingDocument, {}, n + ": no archive");
  zip_int64_t index = zip_name_locate(impl_->archive, n.c_str(), 0);
  // An exact match is preferred; only then is case ignored, as Has does.
  if (index < 0) index = zip_name_locate(impl_->archive, n.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return Refuse(FormatProblem::kMissingDocument, impl_->name, n + ": not in the archive");

  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(impl_->archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
    return Refuse(FormatProblem::kBrokenDocument, impl_->name, n + ": " + zip_strerror(impl_->archive));
  }
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
    return Refuse(FormatProblem::kEncrypted, impl_->name, n + ": encrypted in the archive");
  }
  // A size or packed size that libzip does not report counts as zero.
  const std::uint64_t size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
  const std::uint64_t packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
  if (size > kMaxEntryBytes) {
    return Refuse(FormatProblem::kOversized, impl_->name,
                  n + ": inflates to " + std::to_string(size) + " bytes, more than a book's document may");
  }
  // Integer ratio test: 2 MiB inflating from 10 KiB gives 2097152 / 100 = 20971, more than 10240,
  // and is refused; an unknown packed size of 0 refuses every entry above the floor.
  if (size > kRatioFloor && size / kMaxInflateRatio > packed) {
    return Refuse(
        FormatProblem::kOversized, impl_->name,
        n + ": inflates " + std::to_string(size / (packed ? packed : 1)) + " times over, as only a zip bomb does");
  }
  if (impl_->inflated + size > kMaxInflatedTotal) {
    return Refuse(FormatProblem::kOversized, impl_->name, n + ": the book's documents inflate past 1 GiB");
  }

  zip_file_t* file = zip_fopen_index(impl_->archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    const bool encrypted = zip_error_code_zip(zip_get_error(impl_->archive)) == ZIP_ER_NOPASSWD;
    return Refuse(encrypted ? FormatProblem::kEncrypted : FormatProblem::kBrokenDocument, impl_->name,
                  n + ": " + zip_strerror(impl_->archive));
  }
  // One byte more than the archive says: an entry that inflates past its stated size is damaged (or hostile).
  std::string data(size + 1, '\0');
  std::uint64_t got = 0;
  zip_int64_t read = 0;
  // Reads until the buffer is full or libzip returns 0 at the end or a negative error.
  while (got < data.size() && (read = zip_fread(file, data.data() + got, data.size() - got)) > 0) {
    got += static_cast<std::uint64_t>(read);
  }
  std::string reason = read < 0 ? zip_file_strerror(file) : "";
  zip_fclose(file);
  // An entry shorter than stated leaves got below size; a longer one fills the extra byte, so got
  // reaches size + 1; both are refused.
  if (read < 0 || got != size) {
    if (reason.empty()) reason = "inflates to another size than the archive says";
    return Refuse(FormatProblem::kBrokenDocument, impl_->name, n + ": damaged in the archive (" + reason + ")");
  }
  data.resize(size);
  // Only an entry read whole adds to the total.
  impl_->inflated += size;
  return data;
}

}  // namespace shuxia
