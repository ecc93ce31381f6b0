// The single instance of a class, created on first use. Used as a base of the
// class itself: `class Keyboard : public Singleton<Keyboard>`. A class with a
// private default constructor befriends Singleton<T>.
//
// The process-wide owner is never destroyed: statics destroyed at exit in an
// order no file controls (the global game of a program that returns without
// releasing it first) still reach the drawer, the tables and the rest while
// they go. The game releases the instances itself before it returns
// (tearDownGame); an instance still held at exit is simply not destroyed.
#pragma once

#include <memory>

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  // Game thread only: the first call is not safe against concurrent callers.
  static std::shared_ptr<T> getInstance() {
    std::shared_ptr<T>& instance = slot();
    if (!instance) instance = std::shared_ptr<T>(new T());
    return instance;
  }

  // Drops the process-wide owner so that the next getInstance builds a fresh
  // object. For tests; holders of older copies keep their object alive.
  static void resetInstance() { slot().reset(); }

 protected:
  Singleton() = default;

 private:
  static std::shared_ptr<T>& slot() {
    static auto* const instance = new std::shared_ptr<T>;
    return *instance;
  }
};
