// Per-class serial numbers: every constructed T takes the next number of its
// class, starting at 1. Numbers are never reset or reused.
#pragma once

template <class T>
class Counter {
 public:
  Counter() : serial_(next_++) {}
  // A copy is a new object and so takes a new number: two live objects never
  // share one (hit sets and command tables key on it).
  Counter(const Counter&) : serial_(next_++) {}
  Counter& operator=(const Counter&) { return *this; }

  int getSerial() const { return serial_; }

 private:
  int serial_;
  inline static int next_ = 1;
};
