/*
 * Both comparisons read the texts in place through lengths and raw bytes, so neither changes nor
 * unshares a buffer.
 */
#include "core/string_order.h"

#include <cstring>

namespace {

signed char upperCase(char c) {
  // The cast fixes the sign of char, so bytes from 0x80 up sort before ASCII on every platform.
  const auto s = static_cast<signed char>(c);
  return s >= 'a' && s <= 'z' ? static_cast<signed char>(s - 'a' + 'A') : s;
}

}  // namespace

bool lessIgnoringCase(const String& a, const String& b) {
  const int n = a.length() < b.length() ? a.length() : b.length();
  const char* x = a.text();
  const char* y = b.text();
  for (int i = 0; i < n; ++i) {
    const signed char p = upperCase(x[i]), q = upperCase(y[i]);
    if (p != q) return p < q;
  }
  return false;
}

bool differs(const M_<String>& a, const M_<String>& b) {
  if (a.count != b.count) return true;
  for (int i = a.count - 1; i >= 0; --i) {
    const String& s = a.data[i];
    const String& t = b.data[i];
    // Lengths are compared first, so memcmp stays within both texts.
    if (s.length() != t.length() || std::memcmp(s.text(), t.text(), size_t(s.length())) != 0) return true;
  }
  return false;
}
