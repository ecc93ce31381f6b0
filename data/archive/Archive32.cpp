#include "data/archive/Archive32.h"

#include "platform/FileReplace.h"

#include <unistd.h>

#include <algorithm>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>
#include <boost/archive/impl/basic_binary_oarchive.ipp>
#include <boost/archive/impl/basic_binary_oprimitive.ipp>
#include <boost/core/demangle.hpp>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>

namespace boost::archive {
template class basic_binary_iprimitive<iarchive32, char, std::char_traits<char>>;
template class basic_binary_iarchive<iarchive32>;
template class detail::archive_serializer_map<iarchive32>;
template class basic_binary_oprimitive<oarchive32, char, std::char_traits<char>>;
template class basic_binary_oarchive<oarchive32>;
template class detail::archive_serializer_map<oarchive32>;
}  // namespace boost::archive

namespace {

// "serialization::archive", the signature every Boost archive starts with.
const std::string kSignature = boost::archive::BOOST_ARCHIVE_SIGNATURE();
constexpr unsigned kOldestLibraryVersion = 8;  // oldest header layout we read

std::string at(std::size_t position) { return " at byte " + std::to_string(position); }

}  // namespace

// ---------------------------------------------------------------- reading

iarchive32::iarchive32(std::string_view bytes)
    : InputBufferHolder(bytes), Primitive(buffer, true), Archive(boost::archive::no_header) {
  init();
}

void iarchive32::load_binary(void* address, std::size_t count) {
  if (count > remaining()) {
    throw ArchiveError("the file ends early: " + std::to_string(count) + " bytes needed" + at(position()) +
                       ", " + std::to_string(remaining()) + " left");
  }
  if (count > 0) buffer.sgetn(static_cast<char*>(address), static_cast<std::streamsize>(count));
}

std::uint32_t iarchive32::loadU32() {
  unsigned char b[4];
  load_binary(b, 4);
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
         std::uint32_t(b[3]) << 24;
}

// A count is checked against the bytes left before anything is allocated.
std::size_t iarchive32::loadCount(std::size_t unitSize, const char* what) {
  const std::size_t start = position();
  const std::uint32_t n = loadU32();
  if (n > remaining() / unitSize) {
    throw ArchiveError(std::string(what) + " " + std::to_string(n) + at(start) + " is larger than the " +
                       std::to_string(remaining()) + " bytes left");
  }
  return n;
}

void iarchive32::noteClass(const Serializer* bis) {
  if (std::find(classes_.begin(), classes_.end(), bis) != classes_.end()) return;
  if (unnamedClass_ >= 0) {
    classes_[static_cast<std::size_t>(unnamedClass_)] = bis;
    unnamedClass_ = -1;
  } else {
    classes_.push_back(bis);
  }
}

void iarchive32::register_basic_serializer(const boost::archive::detail::basic_iserializer& bis) {
  noteClass(&bis);
  boost::archive::detail::basic_iarchive::register_basic_serializer(bis);
}

void iarchive32::load_object(void* t, const boost::archive::detail::basic_iserializer& bis) {
  versionOwner_ = &bis;
  readingClass_ = &bis;
  readingPointer_ = false;
  noteClass(&bis);
  boost::archive::detail::basic_iarchive::load_object(t, bis);
}

const boost::archive::detail::basic_pointer_iserializer* iarchive32::load_pointer(
    void*& t, const boost::archive::detail::basic_pointer_iserializer* bpis,
    const boost::archive::detail::basic_pointer_iserializer* (*finder)(
        const boost::serialization::extended_type_info&)) {
  // Through a pointer to a polymorphic class the stored object may be of a
  // derived class whose version we cannot tell here.
  const auto& bis = bpis->get_basic_serializer();
  versionOwner_ = bis.is_polymorphic() ? nullptr : &bis;
  readingClass_ = &bis;
  readingPointer_ = true;
  readingPolymorphic_ = bis.is_polymorphic();
  t = nullptr;
  try {
    return boost::archive::detail::basic_iarchive::load_pointer(t, bpis, finder);
  } catch (...) {
    // When the pointee's fields fail to load, Boost leaves the object it
    // allocated for this pointer owned by nobody. Free it (for a derived
    // class behind a polymorphic pointer we cannot tell its type).
    if (t && !bis.is_polymorphic()) bis.destroy(t);
    t = nullptr;
    throw;
  }
}

void iarchive32::load_override(boost::archive::version_type& t) {
  const std::size_t start = position();
  Archive::load_override(t);
  const auto* owner = std::exchange(versionOwner_, nullptr);
  if (owner && static_cast<unsigned>(t) > static_cast<unsigned>(owner->version())) {
    throw ArchiveError("stored class version " + std::to_string(static_cast<unsigned>(t)) + at(start) +
                       " is newer than version " + std::to_string(static_cast<unsigned>(owner->version())) +
                       " that this program reads (" + boost::core::demangle(owner->get_debug_info()) + ")");
  }
}

void iarchive32::load_override(boost::archive::class_id_type& t) {
  const std::size_t start = position();
  Archive::load_override(t);
  const int id = t;
  if (id == -1 || !readingPointer_) return;  // -1: a null pointer
  const auto known = static_cast<int>(classes_.size());
  bool ok;
  if (readingPolymorphic_) {
    // A class first met here is named in the file and gets the next id.
    ok = id >= 0 && id <= known && unnamedClass_ < 0;
    if (ok && id == known) {
      classes_.push_back(nullptr);
      unnamedClass_ = id;
    }
  } else {
    ok = id >= 0 && id < known && classes_[static_cast<std::size_t>(id)] == readingClass_;
  }
  if (!ok) throw ArchiveError("damaged pointer: class id " + std::to_string(id) + at(start));
}

void iarchive32::load_override(boost::archive::object_id_type& t) {
  const std::size_t start = position();
  Archive::load_override(t);
  const auto id = static_cast<std::uint32_t>(t);
  if (id < objects_.size()) {
    // A pointer to an object read before must be to one read through a
    // pointer of the same class: anything else would be owned twice.
    const Object& o = objects_[id];
    if (readingPointer_ && (!o.asPointer || (!readingPolymorphic_ && o.cls != readingClass_))) {
      throw ArchiveError("damaged pointer: object id " + std::to_string(id) + at(start));
    }
    return;
  }
  objects_.push_back({readingPointer_ && readingPolymorphic_ ? nullptr : readingClass_, readingPointer_});
}

void iarchive32::load(bool& t) {
  const std::size_t start = position();
  unsigned char b = 0;
  load_binary(&b, 1);
  if (b > 1) throw ArchiveError("flag value " + std::to_string(b) + at(start) + " is neither 0 nor 1");
  t = b != 0;
}

void iarchive32::load(long& t) { t = static_cast<std::int32_t>(loadU32()); }
void iarchive32::load(unsigned long& t) { t = loadU32(); }

void iarchive32::load(wchar_t& t) {
  unsigned char b[2];
  load_binary(b, 2);
  t = static_cast<wchar_t>(b[0] | b[1] << 8);
}

void iarchive32::load(std::string& s) {
  const std::size_t n = loadCount(1, "string length");
  s.resize(n);
  load_binary(s.data(), n);
}

// UTF-16 units to our 4-byte wchar_t. A lone surrogate is kept as it is, so
// that writing the string back gives the same bytes.
void iarchive32::load(std::wstring& s) {
  const std::size_t n = loadCount(2, "wide string length");
  std::string raw(n * 2, '\0');
  load_binary(raw.data(), raw.size());
  s.clear();
  s.reserve(n);
  auto unit = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(raw[2 * i]) |
                                      static_cast<unsigned char>(raw[2 * i + 1]) << 8);
  };
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < n) {
      const std::uint32_t lo = unit(i + 1);
      if (lo >= 0xDC00 && lo < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    s.push_back(static_cast<wchar_t>(u));
  }
}

void iarchive32::load(boost::serialization::collection_size_type& t) {
  t = boost::serialization::collection_size_type(loadCount(1, "collection count"));
}

void iarchive32::init() {
  const std::uint32_t signatureLength = loadU32();
  std::string signature;
  if (signatureLength == kSignature.size()) {
    signature.resize(signatureLength);
    load_binary(signature.data(), signatureLength);
  }
  if (signature != kSignature) throw ArchiveError("not a serialization archive (wrong signature)");

  unsigned char v[2];
  load_binary(v, 2);
  const unsigned version = v[0] | v[1] << 8;
  if (version > archive32_detail::kLibraryVersion) {
    throw ArchiveError("archive library version " + std::to_string(version) + " is newer than " +
                       std::to_string(archive32_detail::kLibraryVersion));
  }
  if (version < kOldestLibraryVersion) {
    throw ArchiveError("archive library version " + std::to_string(version) + " is too old");
  }
  set_library_version(boost::serialization::library_version_type(version));

  unsigned char sizes[4];
  load_binary(sizes, 4);
  const std::uint32_t endian = loadU32();
  if (sizes[0] != 4 || sizes[1] != 4 || sizes[2] != 4 || sizes[3] != 8 || endian != 1) {
    throw ArchiveError("not written by a 32-bit little-endian program (sizes " + std::to_string(sizes[0]) +
                       "/" + std::to_string(sizes[1]) + "/" + std::to_string(sizes[2]) + "/" +
                       std::to_string(sizes[3]) + ")");
  }
}

// ---------------------------------------------------------------- writing

oarchive32::oarchive32(std::streambuf& sb) : Primitive(sb, true), Archive(boost::archive::no_header) {
  init();
}

void oarchive32::save_binary(const void* address, std::size_t count) {
  if (count == 0) return;
  const auto written = m_sb.sputn(static_cast<const char*>(address), static_cast<std::streamsize>(count));
  if (written != static_cast<std::streamsize>(count)) throw ArchiveError("cannot write the archive");
}

void oarchive32::saveU32(std::uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  save_binary(b, 4);
}

void oarchive32::saveCount(std::size_t n, const char* what) {
  if (n > std::numeric_limits<std::uint32_t>::max()) {
    throw ArchiveError(std::string(what) + " " + std::to_string(n) + " does not fit in 32 bits");
  }
  saveU32(static_cast<std::uint32_t>(n));
}

void oarchive32::save(const bool t) {
  const unsigned char b = t ? 1 : 0;
  save_binary(&b, 1);
}

void oarchive32::save(const long t) {
  if (t < std::numeric_limits<std::int32_t>::min() || t > std::numeric_limits<std::int32_t>::max()) {
    throw ArchiveError("value " + std::to_string(t) + " does not fit in a 32-bit long");
  }
  saveU32(static_cast<std::uint32_t>(static_cast<std::int32_t>(t)));
}

void oarchive32::save(const unsigned long t) { saveCount(t, "value"); }

void oarchive32::save(const wchar_t t) {
  const auto u = static_cast<std::uint32_t>(t);
  if (u > 0xFFFF)
    throw ArchiveError("wide character " + std::to_string(u) + " does not fit in one UTF-16 unit");
  const unsigned char b[2] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8)};
  save_binary(b, 2);
}

void oarchive32::save(const std::string& s) {
  saveCount(s.size(), "string length");
  save_binary(s.data(), s.size());
}

void oarchive32::save(const std::wstring& s) {
  std::string raw;
  raw.reserve(s.size() * 2);
  auto put = [&raw](std::uint32_t u) {
    raw.push_back(static_cast<char>(u & 0xFF));
    raw.push_back(static_cast<char>(u >> 8));
  };
  for (wchar_t c : s) {
    std::uint32_t u = static_cast<std::uint32_t>(c);
    if (u > 0x10FFFF) u = 0xFFFD;
    if (u >= 0x10000) {
      u -= 0x10000;
      put(0xD800 + (u >> 10));
      put(0xDC00 + (u & 0x3FF));
    } else {
      put(u);
    }
  }
  saveCount(raw.size() / 2, "wide string length");
  save_binary(raw.data(), raw.size());
}

void oarchive32::save(const boost::serialization::collection_size_type& t) {
  saveCount(static_cast<std::size_t>(t), "collection count");
}

void oarchive32::init() {
  saveCount(kSignature.size(), "signature length");
  save_binary(kSignature.data(), kSignature.size());
  // The library version is ours to state: the files carry 10 whatever Boost
  // this program was built with.
  const unsigned char version[2] = {archive32_detail::kLibraryVersion, 0};
  save_binary(version, 2);
  const unsigned char sizes[4] = {4, 4, 4, 8};
  save_binary(sizes, 4);
  saveU32(1);
}

// ---------------------------------------------------------------- helpers

namespace archive32_detail {

void rethrowAsArchiveError(std::size_t position) {
  const std::string where = position ? at(position) : std::string();
  try {
    throw;
  } catch (const ArchiveError&) {
    throw;
  } catch (const boost::archive::archive_exception& e) {
    using boost::archive::archive_exception;
    switch (e.code) {
      case archive_exception::unsupported_class_version:
        throw ArchiveError("stored class version is newer than this program reads (" + std::string(e.what()) +
                           ")" + where);
      case archive_exception::input_stream_error:
        throw ArchiveError("the file ends early" + where);
      default:
        throw ArchiveError("bad archive: " + std::string(e.what()) + where);
    }
  } catch (const std::bad_alloc&) {
    throw ArchiveError("out of memory while reading" + where);
  } catch (const std::exception& e) {
    throw ArchiveError(std::string(e.what()) + where);
  }
}

std::string readWholeFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw ArchiveError(path + ": cannot read (a folder)");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ArchiveError(path + ": cannot open (" + std::strerror(errno) + ")");
  try {
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ArchiveError(path + ": cannot read");
    return bytes;
  } catch (const std::ios_base::failure& e) {
    throw ArchiveError(path + ": cannot read (" + e.what() + ")");
  }
}

void replaceFile(const std::string& path, const std::string& bytes) {
  const std::string reason = platform::replaceFile(path, bytes);
  if (!reason.empty()) throw ArchiveError(path + ": cannot write (" + reason + ")");
}

}  // namespace archive32_detail
