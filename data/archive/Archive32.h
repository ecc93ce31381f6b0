// The binary archive pair for every data, map and save file. The files were
// written by a 32-bit little-endian program with archive library version 10:
// 4-byte `int`, `long` and `size_t`, so collection counts and string lengths
// are 4 bytes, and its wide strings hold 2-byte UTF-16 units. Stock Boost on a
// 64-bit system refuses such files, so these classes keep Boost's class
// information, class versions, tracking and item versions and replace only
// the header and the primitives whose size differs.
//
// This header defines readArchive and writeArchive (data/archive/ArchiveFiles.h)
// and brings the Boost serialization support for the standard containers,
// pairs, strings, shared pointers, names (make_nvp), class versions and base
// objects. Only the files that instantiate the archives include it: the
// record families' archive files, the archive's own tests and the fuzzer.
#pragma once

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_binary_iarchive.hpp>
#include <boost/archive/basic_binary_iprimitive.hpp>
#include <boost/archive/basic_binary_oarchive.hpp>
#include <boost/archive/basic_binary_oprimitive.hpp>
#include <boost/archive/detail/basic_iserializer.hpp>
#include <boost/archive/detail/basic_pointer_iserializer.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/array_optimization.hpp>
#include <boost/serialization/array_wrapper.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/detail/stack_constructor.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <cstdint>
#include <cstring>
#include <list>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/archive/ArchiveFiles.h"

namespace archive32_detail {

// A read-only stream buffer over bytes in memory, so the reader always knows
// how many bytes are left and can refuse a count that cannot fit.
class InputBuffer : public std::streambuf {
 public:
  InputBuffer(const char* data, std::size_t size) {
    char* p = const_cast<char*>(data);
    setg(p, p, p + size);
  }
  std::size_t remaining() const { return static_cast<std::size_t>(egptr() - gptr()); }
  std::size_t position() const { return static_cast<std::size_t>(gptr() - eback()); }
};

// Base-from-member: the buffer must exist before Boost's primitive base.
struct InputBufferHolder {
  explicit InputBufferHolder(std::string_view bytes) : buffer(bytes.data(), bytes.size()) {}
  InputBuffer buffer;
};

// Types whose size in the 32-bit layout differs from ours.
template <class T>
inline constexpr bool isResized =
    std::is_same_v<T, long> || std::is_same_v<T, unsigned long> || std::is_same_v<T, wchar_t>;

inline constexpr unsigned kLibraryVersion = 10;

}  // namespace archive32_detail

class iarchive32 : private archive32_detail::InputBufferHolder,
                   public boost::archive::basic_binary_iprimitive<iarchive32, char, std::char_traits<char>>,
                   public boost::archive::basic_binary_iarchive<iarchive32> {
  using Primitive = boost::archive::basic_binary_iprimitive<iarchive32, char, std::char_traits<char>>;
  using Archive = boost::archive::basic_binary_iarchive<iarchive32>;
  friend class boost::archive::detail::interface_iarchive<iarchive32>;
  friend class boost::archive::detail::common_iarchive<iarchive32>;
  friend class boost::archive::basic_binary_iarchive<iarchive32>;
  friend class boost::archive::basic_binary_iprimitive<iarchive32, char, std::char_traits<char>>;
  friend class boost::archive::load_access;

 public:
  // Reads the header at once (throws ArchiveError when it is not ours).
  // `bytes` must outlive the archive.
  explicit iarchive32(std::string_view bytes);

  std::size_t remaining() const { return buffer.remaining(); }
  std::size_t position() const { return buffer.position(); }

  // Same rule as Boost's binary archive: arithmetic elements go as one block.
  struct use_array_optimization {
    template <class T>
    struct apply : boost::serialization::is_bitwise_serializable<T> {};
  };
  template <class T>
  void load_array(boost::serialization::array_wrapper<T>& a, unsigned int) {
    if constexpr (archive32_detail::isResized<T>) {
      for (std::size_t i = 0; i < a.count(); ++i) load(a.address()[i]);
    } else {
      load_binary(a.address(), a.count() * sizeof(T));
    }
  }
  void load_binary(void* address, std::size_t count);

  // Boost reads a class version without checking it against the version the
  // program knows, and trusts the class and object ids of pointers, so a
  // damaged file could index past its tables or hand a shared pointer an
  // object it does not own. These hooks note which class each read belongs
  // to and keep Boost's numbering of classes and objects beside it, so such
  // a file is refused before Boost acts on it.
  void load_object(void* t, const boost::archive::detail::basic_iserializer& bis);
  const boost::archive::detail::basic_pointer_iserializer* load_pointer(
      void*& t, const boost::archive::detail::basic_pointer_iserializer* bpis,
      const boost::archive::detail::basic_pointer_iserializer* (*finder)(
          const boost::serialization::extended_type_info&));
  void register_basic_serializer(const boost::archive::detail::basic_iserializer& bis);

 protected:
  template <class T>
  void load_override(T& t) {
    Archive::load_override(t);
  }
  void load_override(boost::archive::version_type& t);
  void load_override(boost::archive::class_id_type& t);
  void load_override(boost::archive::object_id_type& t);

  template <class T>
  void load(T& t) {
    static_assert(!archive32_detail::isResized<T>);
    load_binary(&t, sizeof(T));
  }
  void load(bool& t);
  void load(long& t);
  void load(unsigned long& t);
  void load(wchar_t& t);
  void load(std::string& s);
  void load(std::wstring& s);
  void load(boost::serialization::collection_size_type& t);

 private:
  std::uint32_t loadU32();
  std::size_t loadCount(std::size_t unitSize, const char* what);
  void init();

  void noteClass(const boost::archive::detail::basic_iserializer* bis);

  using Serializer = boost::archive::detail::basic_iserializer;
  const Serializer* versionOwner_ = nullptr;
  // What is being read: an object of `readingClass_`, by value or through a
  // pointer (of a polymorphic class when the stored class may differ).
  const Serializer* readingClass_ = nullptr;
  bool readingPointer_ = false;
  bool readingPolymorphic_ = false;
  std::vector<const Serializer*> classes_;  // by class id
  std::ptrdiff_t unnamedClass_ = -1;        // a new class id read for a polymorphic pointer
  struct Object {
    const Serializer* cls;  // null: behind a polymorphic pointer
    bool asPointer;
  };
  std::vector<Object> objects_;  // by object id
};

class oarchive32 : public boost::archive::basic_binary_oprimitive<oarchive32, char, std::char_traits<char>>,
                   public boost::archive::basic_binary_oarchive<oarchive32> {
  using Primitive = boost::archive::basic_binary_oprimitive<oarchive32, char, std::char_traits<char>>;
  using Archive = boost::archive::basic_binary_oarchive<oarchive32>;
  friend class boost::archive::detail::interface_oarchive<oarchive32>;
  friend class boost::archive::detail::common_oarchive<oarchive32>;
  friend class boost::archive::basic_binary_oarchive<oarchive32>;
  friend class boost::archive::basic_binary_oprimitive<oarchive32, char, std::char_traits<char>>;
  friend class boost::archive::save_access;

 public:
  // Writes the header at once.
  explicit oarchive32(std::streambuf& sb);

  struct use_array_optimization {
    template <class T>
    struct apply : boost::serialization::is_bitwise_serializable<T> {};
  };
  template <class T>
  void save_array(const boost::serialization::array_wrapper<T>& a, unsigned int) {
    if constexpr (archive32_detail::isResized<std::remove_const_t<T>>) {
      for (std::size_t i = 0; i < a.count(); ++i) save(a.address()[i]);
    } else {
      save_binary(a.address(), a.count() * sizeof(T));
    }
  }
  void save_binary(const void* address, std::size_t count);

 protected:
  template <class T>
  void save_override(const T& t) {
    Archive::save_override(t);
  }

  template <class T>
  void save(const T& t) {
    static_assert(!archive32_detail::isResized<T>);
    save_binary(&t, sizeof(T));
  }
  void save(const bool t);
  void save(const long t);
  void save(const unsigned long t);
  void save(const wchar_t t);
  void save(const std::string& s);
  void save(const std::wstring& s);
  void save(const boost::serialization::collection_size_type& t);

 private:
  void saveU32(std::uint32_t v);
  void saveCount(std::size_t n, const char* what);
  void init();
};

// Sequences grow as their elements are actually read. Boost sizes them to
// the stored count first, and a count is only known to fit the bytes left at
// one byte an element, so a small damaged file could ask for gigabytes of
// elements before the first one fails to read. Elements of a plain type are
// stored at their own size, so their count is checked exactly. Found by ADL
// and preferred over Boost's own templates for this archive only.
namespace archive32_detail {

template <class U>
constexpr std::size_t storedSize() {
  if constexpr (std::is_same_v<U, wchar_t>) return 2;
  else if constexpr (isResized<U>) return 4;
  else return sizeof(U);
}

template <class Seq>
void loadGrowing(iarchive32& ar, Seq& t) {
  using U = typename Seq::value_type;
  using boost::serialization::make_nvp;
  boost::serialization::collection_size_type count;
  ar >> make_nvp("count", count);
  if constexpr (std::is_same_v<Seq, std::vector<U, typename Seq::allocator_type>> &&
                iarchive32::use_array_optimization::apply<U>::value) {
    // One block of plain values: the count must fit the bytes left.
    if (static_cast<std::size_t>(count) > ar.remaining() / storedSize<U>()) {
      throw ArchiveError("collection count " + std::to_string(static_cast<std::size_t>(count)) +
                         " at byte " + std::to_string(ar.position() - 4) + " is larger than the " +
                         std::to_string(ar.remaining()) + " bytes left");
    }
    unsigned int itemVersion = 0;
    if (BOOST_SERIALIZATION_VECTOR_VERSIONED(ar.get_library_version())) ar >> make_nvp("item_version", itemVersion);
    t.resize(count);
    if (!t.empty()) ar >> boost::serialization::make_array<U, boost::serialization::collection_size_type>(t.data(), count);
    return;
  }
  boost::serialization::item_version_type itemVersion(0);
  if (boost::serialization::library_version_type(3) < ar.get_library_version())
    ar >> make_nvp("item_version", itemVersion);
  t.clear();
  for (std::size_t i = 0; i < count; ++i) {
    boost::serialization::detail::stack_construct<iarchive32, U> u(ar, itemVersion);
    ar >> make_nvp("item", u.reference());
    t.push_back(std::move(u.reference()));
    ar.reset_object_address(&t.back(), u.address());
  }
}

}  // namespace archive32_detail

template <class U, class A>
void load(iarchive32& ar, std::vector<U, A>& t, const unsigned int) {
  archive32_detail::loadGrowing(ar, t);
}
template <class U, class A>
void load(iarchive32& ar, std::list<U, A>& t, const unsigned int) {
  archive32_detail::loadGrowing(ar, t);
}

BOOST_SERIALIZATION_REGISTER_ARCHIVE(iarchive32)
BOOST_SERIALIZATION_REGISTER_ARCHIVE(oarchive32)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(iarchive32)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(oarchive32)

namespace archive32_detail {
[[noreturn]] void rethrowAsArchiveError(std::size_t position);
}  // namespace archive32_detail

template <class T>
void readArchive(std::string_view bytes, T& out) {
  T value{};
  std::size_t position = 0;
  try {
    iarchive32 ar(bytes);
    try {
      ar >> value;
    } catch (...) {
      position = ar.position();
      throw;
    }
    // A file holds exactly one object: bytes after it mean the file was read
    // as the wrong kind (or is damaged).
    if (ar.remaining() != 0) {
      throw ArchiveError(std::to_string(ar.remaining()) +
                         " bytes are left over after the stored object (at byte " +
                         std::to_string(ar.position()) + ")");
    }
  } catch (...) {
    archive32_detail::rethrowAsArchiveError(position);
  }
  out = std::move(value);
}

template <class T>
std::string writeArchive(const T& value) {
  std::stringbuf sb(std::ios::out | std::ios::binary);
  try {
    oarchive32 ar(sb);
    ar << value;
  } catch (...) {
    archive32_detail::rethrowAsArchiveError(0);
  }
  return std::move(sb).str();
}

// The stored kinds of the game's files are instantiated once, in the data
// library: their declarations keep every file that includes this header
// from instantiating them again.
#include "data/records/GameDataFiles.h"
