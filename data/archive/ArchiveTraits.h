// Type groups shared by the text-side archives (JSON dump, Lua build), which
// walk a record's serialize routine but store containers their own way.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace archive_traits {

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class T>
struct IsSequence : std::false_type {};
template <class T, class A>
struct IsSequence<std::vector<T, A>> : std::true_type {};
template <class T, class A>
struct IsSequence<std::list<T, A>> : std::true_type {};
template <class T, class A>
struct IsSequence<std::deque<T, A>> : std::true_type {};

template <class T>
struct IsSet : std::false_type {};
template <class T, class C, class A>
struct IsSet<std::set<T, C, A>> : std::true_type {};

template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
inline constexpr bool isString = std::is_same_v<T, std::string> || std::is_same_v<T, std::wstring>;

// A class whose own serialize routine is walked (records, their parts and
// their bases), as opposed to the value types handled directly.
template <class T>
inline constexpr bool isRecord =
    std::is_class_v<T> && !isString<T> && !IsMap<T>::value && !IsSequence<T>::value && !IsSet<T>::value &&
    !IsPair<T>::value && !IsSharedPtr<T>::value;

}  // namespace archive_traits
