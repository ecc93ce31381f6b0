// The single instance of a class, created on first use. Used as a base of the
// class itself: `class Keyboard : public Singleton<Keyboard>`. A class with a
// private default constructor befriends Singleton<T>.
#pragma once

#include <memory>

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  // Game thread only: the first call is not safe against concurrent callers.
  static std::shared_ptr<T> getInstance() {
    if (!instance_) instance_ = std::shared_ptr<T>(new T());
    return instance_;
  }

  // Drops the process-wide owner so that the next getInstance builds a fresh
  // object. For tests; holders of older copies keep their object alive.
  static void resetInstance() { instance_.reset(); }

 protected:
  Singleton() = default;

 private:
  inline static std::shared_ptr<T> instance_;
};
